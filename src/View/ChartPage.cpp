#include "View/ChartPage.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "View/ChartPageAided.h"
#include "Velkin/ChartControls/ChartTextParser.h"
#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/ReadBytesEventArgs.h"
#include "Velkin/ports/SerialPort.h"
#include "Velkin/foundation/ResourceText.h"

ChartPage::ChartPage(SerialPort *serialPort, EncodeType *encodeType, QWidget *parent)
    : QWidget(parent), m_serialPort(serialPort), encodeType(encodeType),
      m_stream(std::make_shared<ChartPageStream>())
{
    Graph = new GraphEx;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Graph);

    DecodingTimer.setInterval(100);
    connect(&DecodingTimer, &QTimer::timeout, this, &ChartPage::DecodingTimer_Tick);
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &ChartPage::parseSlice);
    connect(Graph, &GraphEx::NewViewClick, this, &ChartPage::Graph_NewViewClick);
    // A further window offers no window of its own.
    if (ChartPageAided::isOpenAidedChart)
        Graph->SetIsShowNewView(false);
    fillCaptions();

    followLines();
    connect(Graph, &GraphEx::LinesChanged, this, &ChartPage::followLines);
    if (encodeType) {
        m_stream->encoding = Encoding::FromName(encodeType->encoding());
        connect(encodeType, &EncodeType::EncodeChanged, this, &ChartPage::EncodeType_EncodeChanged);
    }
    if (serialPort) {
        // The handler holds the stream, never the page: a read in progress when the
        // page closes finishes on a stream that is still alive.
        std::weak_ptr<ChartPageStream> weak = m_stream;
        m_readConnection = connect(
            serialPort, &SerialPort::ReadBytes, serialPort,
            [weak](const ReadBytesEventArgs &e) {
                if (auto s = weak.lock())
                    s->Append(e.Bytes);
            },
            Qt::DirectConnection);
    }
}

ChartPage::~ChartPage()
{
    disconnect(m_readConnection);
    delete m_aidedWindow.data();
}

void ChartPage::fillCaptions()
{
    NameString *s = Graph->NameStrings();
    const QString map = QStringLiteral("GraphRes");
    s->SetAdd(GetResString(map, QStringLiteral("Add")));
    s->SetAddLineName(GetResString(map, QStringLiteral("EnterName")));
    s->SetAuto(GetResString(map, QStringLiteral("Auto")));
    s->SetAutoPause(GetResString(map, QStringLiteral("AutoPause")));
    s->SetBackgroundGrid(GetResString(map, QStringLiteral("BackgroundGrid")));
    s->SetGridBackground(GetResString(map, QStringLiteral("GridBackground")));
    s->SetFixed(GetResString(map, QStringLiteral("Fixed")));
    s->SetLineName(GetResString(map, QStringLiteral("LineName")));
    s->SetLineWidth(GetResString(map, QStringLiteral("LineWidth")));
    s->SetLineColor(GetResString(map, QStringLiteral("LineColor")));
    s->SetLineType(GetResString(map, QStringLiteral("LineType")));
    s->SetDark(GetResString(map, QStringLiteral("Dark")));
    s->SetLight(GetResString(map, QStringLiteral("Light")));
    s->SetNormal(GetResString(map, QStringLiteral("Normal")));
    s->SetLess(GetResString(map, QStringLiteral("Less")));
    s->SetXAxisRange(GetResString(map, QStringLiteral("XAxisRange")));
    s->SetYAxisRange(GetResString(map, QStringLiteral("YAxisRange")));
    s->SetBottom(GetResString(map, QStringLiteral("Bottom")));
    s->SetTop(GetResString(map, QStringLiteral("Top")));
}

void ChartPage::SerialPort_ReadBytes(const ReadBytesEventArgs &e)
{
    m_stream->Append(e.Bytes);
}

void ChartPage::EncodeType_EncodeChanged()
{
    // What came before the change is text of the old encoding; a carried
    // partial character of it means nothing in the new one.
    m_stream->DecodeReceived();
    m_stream->remainingBytes.Reset();
    if (encodeType)
        m_stream->encoding = Encoding::FromName(encodeType->encoding());
}

QString ChartPage::PendingText() const
{
    m_stream->DecodeReceived();
    return m_stream->Buffer;
}

void ChartPage::addPoint(QStringView name, double value)
{
    // The name only lives for the call: no copy needed to look the line up.
    Graph->GraphAddPoint(QString::fromRawData(name.data(), name.size()), value);
}

QString ChartPage::StrDecodingAsync(const QString &text)
{
    const ChartTextParser::Result r =
        ChartTextParser::Parse(text, [this](QStringView name, double value) { addPoint(name, value); });
    if (r.AnyValue && !Graph->isPauseRefresh())
        Graph->RedrawGraph(true);
    return r.Rest;
}

void ChartPage::followLines()
{
    const bool lines = Graph->GraphLinesCount() > 0;
    m_stream->hasLines = lines;
    // Without a line the read thread keeps nothing, so a tick would find nothing
    // to parse: the timer would only wake the program ten times a second, on every
    // tab, all day. The last text kept is parsed as a tick would have.
    if (lines && !DecodingTimer.isActive()) {
        DecodingTimer.start();
    } else if (!lines && DecodingTimer.isActive()) {
        DecodingTimer.stop();
        DecodingTimer_Tick();
    }
}

void ChartPage::DecodingTimer_Tick()
{
    if (IsRunning)
        return;
    // The read thread only waits while the bytes are swapped out, never for
    // the decoding, the parse or a redraw.
    m_stream->DecodeReceived();
    m_tickText.swap(m_stream->Buffer);
    if (m_tickText.isEmpty())
        return;
    IsRunning = true;
    m_tickPos = 0;
    m_tickAnyValue = false;
    Graph->HoldFrames(true);
    parseSlice();
}

void ChartPage::parseSlice()
{
    const ChartTextParser::Step step = ChartTextParser::ParseStep(
        m_tickText, m_tickPos, SliceChars, [this](QStringView name, double value) { addPoint(name, value); });
    m_tickPos = step.Next;
    m_tickAnyValue = m_tickAnyValue || step.AnyValue;
    if (!step.Done) {
        // Let the window breathe between pieces of a long text.
        m_sliceTimer.start();
        return;
    }
    if (m_tickAnyValue && !Graph->isPauseRefresh())
        Graph->RedrawGraph(true);
    Graph->HoldFrames(false);
    const QString rest = ChartTextParser::RestOf(m_tickText, m_tickPos);
    m_tickText = QString();
    if (!rest.isEmpty())
        m_stream->Buffer.prepend(rest);
    IsRunning = false;
}

void ChartPage::Graph_NewViewClick()
{
    if (ChartPageAided::isOpenAidedChart.exchange(true))
        return;
    // Widgets live on the GUI thread only: the further chart is a second top-level
    // window on this thread with a page, link subscription, buffer and timer of its own.
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program (and frees the port) even while
    // this one is open.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(window->tr("Morvane"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ChartPage(m_serialPort, encodeType));
    connect(window, &QObject::destroyed, this, [this] {
        ChartPageAided::isOpenAidedChart = false;
        emit AidedWindowClosed();
    });
    m_aidedWindow = window;
    window->resize(size().expandedTo(QSize(640, 420)));
    window->show();
}
