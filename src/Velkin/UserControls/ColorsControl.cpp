#include "Velkin/UserControls/ColorsControl.h"

#include "Velkin/UserControls/ColorFlyout.h"
#include "Velkin/foundation/ResourceText.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
QList<QColor> colorsOf(const QList<MyColor> &list)
{
    QList<QColor> colors;
    colors.reserve(list.size());
    for (const MyColor &c : list)
        colors.append(c.color);
    return colors;
}

void paintSwatch(QFrame *swatch, const QBrush &brush)
{
    QPalette pal = swatch->palette();
    pal.setBrush(QPalette::Window, brush);
    swatch->setPalette(pal);
}
} // namespace

ColorsControl::ColorsControl(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BtnSelectColor = new QPushButton(this);
    BtnSelectColor->setObjectName(QStringLiteral("BtnSelectColor"));
    BtnSelectColor->setMinimumSize(48, 30);
    auto *inner = new QHBoxLayout(BtnSelectColor);
    inner->setContentsMargins(8, 6, 8, 6);
    border = new QFrame(BtnSelectColor);
    border->setObjectName(QStringLiteral("border"));
    border->setFrameShape(QFrame::Box);
    border->setAutoFillBackground(true);
    // A child of a button would take the button's role and ignore the swatch colour.
    border->setBackgroundRole(QPalette::Window);
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    border->setMinimumSize(28, 16);
    inner->addWidget(border);
    layout->addWidget(BtnSelectColor);
    layout->addStretch(1);

    m_flyout = new ColorFlyout(colorsOf(colorsEx.ColorsList), 12, this);
    m_flyout->SetDefaultText(GetResString(QString(), QStringLiteral("ColorPickerDefault")));
    connect(BtnSelectColor, &QPushButton::clicked, this,
            [this] { m_flyout->ShowBelow(BtnSelectColor); });
    connect(m_flyout, &ColorFlyout::BlockTapped, this, [this](int index) {
        m_flyout->hide();
        SetColorIndex(index);
    });
    connect(m_flyout, &ColorFlyout::DefaultClicked, this, &ColorsControl::BtnDefaule_Click);

    m_lastForeground = foreground();
    SetChangedColor(m_colorIndex);
}

void ColorsControl::SetColorIndex(int index)
{
    if (index < -1 || index >= colorsEx.ColorsList.size())
        index = -1;
    if (index == m_colorIndex)
        return;
    m_colorIndex = index;
    m_flyout->SetSelectedIndex(index);
    SetChangedColor(index);
}

QString ColorsControl::DefaultString() const
{
    return m_flyout->DefaultText();
}

void ColorsControl::SetDefaultString(const QString &text)
{
    m_flyout->SetDefaultText(text);
}

bool ColorsControl::IsShowDefaule() const
{
    return m_flyout->DefaultVisible();
}

void ColorsControl::SetIsShowDefaule(bool show)
{
    m_flyout->SetDefaultVisible(show);
}

QColor ColorsControl::foreground() const
{
    return palette().color(QPalette::WindowText);
}

void ColorsControl::SetChangedColor(int index)
{
    const std::optional<QColor> color = colorsEx.ColorAt(index);
    if (color) {
        m_currentBrush = QBrush(*color);
        m_flyout->SetDefaultMarked(false);
    } else {
        m_flyout->SetDefaultMarked(true);
        m_currentBrush = QBrush(foreground());
    }
    paintSwatch(border, m_currentBrush);
    m_flyout->hide();
    emit ColorChanged();
}

void ColorsControl::BtnDefaule_Click()
{
    m_flyout->hide();
    SetColorIndex(-1);
}

void ColorsControl::ForegroundChanged()
{
    const QColor now = foreground();
    if (now == m_lastForeground)
        return;
    m_lastForeground = now;
    if (m_colorIndex == -1)
        SetChangedColor(-1);
}

void ColorsControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        ForegroundChanged();
    QWidget::changeEvent(event);
}
