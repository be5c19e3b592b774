#pragma once

#include "Velkin/UserControls/EditBox/KeyType.h"
#include "Velkin/UserControls/EditBox/TxtStringType.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>

enum class CmdNameType : int {
    NUll = 0,
    Clear = 1,
    WidthSizeChanged = 2,
    HeightSizeChanged = 3,
    Redraw = 4,
    CloseServicesThread = 5,
    InsertText = 6,
    InsertImeText = 7,
    InsertImeStart = 8,
    RemoveText = 9,
    KeyDown = 10,
    Revocation = 11,
    Recovery = 12,
    FontChanged = 13,
    LineSpacingChanged = 14,
    CharSpacingChanged = 15,
    FindOrReplace = 16,
    Replace = 17,
    BookmarkJump = 18,
    GetBookmark = 19,
    FlipPage = 20,
};

enum class FilpType : int { Up = 0, Down = 1 };

// Results that a producer reads back after the worker has handled its command.
// They are written and read on the GUI thread only.
// A caller that gave up sets Cancelled; the worker then skips the command.
struct FindResult
{
    bool Done = false;
    bool Found = false;
    bool Cancelled = false;
};
struct BookmarkJumpResult
{
    std::optional<bool> Jumped;
    bool Cancelled = false;
};
struct BookmarkResult
{
    bool Done = false;
    int Index = 0;
    QString Text;
    bool Cancelled = false;
};

// One struct per command kind, in the order of CmdNameType, so that the variant's
// index is the kind.
namespace Cmd {
struct NUll {};
struct Clear {};
struct WidthSizeChanged { int TextIndex = 0; };
struct HeightSizeChanged {};
struct Redraw {};
struct CloseServicesThread {};
struct InsertText { TxtStringType Args1; };
struct InsertImeText { QString Text; int Offset = 0; int Length = 0; };
struct InsertImeStart {};
struct RemoveText { TxtStringType Args1; };
struct KeyDown { KeyType Args1; };
struct Revocation {};
struct Recovery {};
struct FontChanged { QString Family; double Size = 0; };
struct LineSpacingChanged { int Value = 0; };
struct CharSpacingChanged { int Value = 0; };
struct FindOrReplace
{
    bool IsFind = true;
    bool IsFindDown = true;
    QString Source;
    QString Dis;
    bool IsReplaceAll = false;
    std::shared_ptr<FindResult> Result = std::make_shared<FindResult>();
};
struct Replace {};
struct BookmarkJump
{
    int Index = 0;
    QString Text;
    std::shared_ptr<BookmarkJumpResult> Result = std::make_shared<BookmarkJumpResult>();
};
struct GetBookmark { std::shared_ptr<BookmarkResult> Result = std::make_shared<BookmarkResult>(); };
struct FlipPage { FilpType Direction = FilpType::Down; };
} // namespace Cmd

using CmdArgs = std::variant<Cmd::NUll, Cmd::Clear, Cmd::WidthSizeChanged, Cmd::HeightSizeChanged,
                             Cmd::Redraw, Cmd::CloseServicesThread, Cmd::InsertText,
                             Cmd::InsertImeText, Cmd::InsertImeStart, Cmd::RemoveText, Cmd::KeyDown,
                             Cmd::Revocation, Cmd::Recovery, Cmd::FontChanged,
                             Cmd::LineSpacingChanged, Cmd::CharSpacingChanged, Cmd::FindOrReplace,
                             Cmd::Replace, Cmd::BookmarkJump, Cmd::GetBookmark, Cmd::FlipPage>;
static_assert(std::variant_size_v<CmdArgs> == 21);

// One queued command.
struct CmdType
{
    CmdArgs Args;
    quint64 Seq = 0;

    CmdNameType Name() const { return static_cast<CmdNameType>(Args.index()); }
};
