/*
 * Generates a stored text, a getter and a setter for each caption from a single macro line. A
 * setter hands the field, the new text and the caption's name to Set in the base class. The
 * English defaults apply from construction until a setter replaces them.
 */
#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"

// The captions of the chart and its settings panel. Each setter notifies with the
// property's name when the text changes.
class NameString : public BindingNotifyBase
{
public:
    explicit NameString(QObject *parent = nullptr) : BindingNotifyBase(parent) {}

// For Add this yields m_Add, Add() and SetAdd(), which notifies with "Add". Each expansion ends in
// private, so a member declared after the list needs its own access label.
#define MORVANE_CAPTION(name, text)                                                         \
public:                                                                                     \
    const QString &name() const { return m_##name; }                                        \
    void Set##name(const QString &v) { Set(m_##name, v, QStringLiteral(#name)); }           \
                                                                                            \
private:                                                                                    \
    QString m_##name = QStringLiteral(text);

    // The first argument is also the string sent to listeners. Renaming an entry changes that
    // string too, and the compiler does not catch a listener that still compares with the old one.
    MORVANE_CAPTION(GridBackground, "Background")
    MORVANE_CAPTION(Dark, "Dark")
    MORVANE_CAPTION(Light, "Light")
    MORVANE_CAPTION(XAxisRange, "X Axis Range")
    MORVANE_CAPTION(YAxisRange, "Y Axis Range")
    MORVANE_CAPTION(Auto, "Auto")
    MORVANE_CAPTION(Fixed, "Fixed")
    MORVANE_CAPTION(LineName, "Name")
    MORVANE_CAPTION(LineWidth, "Width")
    MORVANE_CAPTION(LineType, "Type")
    MORVANE_CAPTION(LineColor, "Color")
    MORVANE_CAPTION(AddLineName, "Please enter waveform name")
    MORVANE_CAPTION(WaveformNameDuplication, "Waveform name Duplication")
    MORVANE_CAPTION(Add, "Add")
    MORVANE_CAPTION(AutoPause, "Auto pause")
    MORVANE_CAPTION(BackgroundGrid, "Background grid")
    MORVANE_CAPTION(Normal, "Normal")
    MORVANE_CAPTION(Less, "Less")
    MORVANE_CAPTION(Bottom, "Bottom")
    MORVANE_CAPTION(Top, "Top")
    MORVANE_CAPTION(NewView, "New View")
    MORVANE_CAPTION(Ruler, "Ruler")
    MORVANE_CAPTION(Screenshot, "Screenshot")
#undef MORVANE_CAPTION
};
