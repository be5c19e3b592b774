/*
 * Builds the handle as a column of a thin bar, a plain frame and a captioned grip, and follows the
 * mouse through an event filter on the grip. A press stores its position and sets the pressed
 * flag. That flag keeps the highlight while the pointer is off the grip, until the owner calls
 * ToNormal.
 */
#include "Velkin/UserControls/EditBox/Cursor.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

Cursor::Cursor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_boarder1 = new QFrame(this);
    m_boarder1->setFixedWidth(2);
    m_boarder1->setMinimumHeight(8);
    m_boarder1->setAutoFillBackground(true);
    m_boarder1->setBackgroundRole(QPalette::Highlight);
    m_boarder2 = new QFrame(this);
    m_boarder2->setFrameShape(QFrame::NoFrame);
    m_boarder3 = new QFrame(this);
    m_boarder3->setMinimumSize(16, 16);
    m_boarder3->setAutoFillBackground(true);
    m_boarder3->setBackgroundRole(QPalette::Button);
    m_boarder3->installEventFilter(this);
    m_boarder3->setAttribute(Qt::WA_Hover);
    m_txt = new QLabel(m_boarder3);
    m_txt->setTextFormat(Qt::PlainText);
    m_txt->setAlignment(Qt::AlignCenter);
    // The label fills the grip; letting the mouse through makes the grip the receiver of the
    // events the filter watches.
    m_txt->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *grip = new QVBoxLayout(m_boarder3);
    grip->setContentsMargins(0, 0, 0, 0);
    grip->addWidget(m_txt);
    layout->addWidget(m_boarder1, 0, Qt::AlignHCenter);
    layout->addWidget(m_boarder2);
    layout->addWidget(m_boarder3);
}

void Cursor::SetText(const QVariant &v)
{
    m_text = v;
    m_txt->setText(Caption());
}

QString Cursor::Caption() const
{
    // Text still returns the value as it was given; only the shown caption is reduced to strings.
    return m_text.typeId() == QMetaType::QString ? m_text.toString() : QString();
}

void Cursor::ToNormal()
{
    goToState(QStringLiteral("Normal"));
    m_isPressed = false;
}

void Cursor::goToState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    // PointerOver selects the highlight colour; any other state name falls back to the button
    // colour.
    m_boarder3->setBackgroundRole(state == QLatin1String("PointerOver") ? QPalette::Highlight : QPalette::Button);
}

bool Cursor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_boarder3) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            goToState(QStringLiteral("PointerOver"));
            m_isPressed = true;
            m_pressenPoint = static_cast<QMouseEvent *>(event)->position();
            // Ends the press here, so it does not go on to the grip; Enter and Leave are passed
            // on.
            return true;
        case QEvent::Enter:
            goToState(QStringLiteral("PointerOver"));
            break;
        case QEvent::Leave:
            // A drag usually carries the pointer off the grip, and the highlight must last until
            // it ends.
            if (!m_isPressed)
                goToState(QStringLiteral("Normal"));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
