/*
 * Keeps the committed text apart from what is being typed and copies it over on Enter or focus
 * loss. Both events are caught in eventFilter and end in SetText, which drops equal values, so
 * Enter followed by leaving the box raises TextChanged once.
 */
#include "Velkin/UserControls/ConfigTextBox.h"

#include "Velkin/UserControls/ConfigRow.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

ConfigTextBox::ConfigTextBox(QWidget *parent) : QWidget(parent)
{
    HeaderText = BuildConfigRowHeader(this);
    TextBox = new QLineEdit(this);
    TextBox->setObjectName(QStringLiteral("TextBox"));
    AddConfigRowBox(HeaderText, TextBox);
    SetBoxMinWidth(DefaultBoxMinWidth);
    // Enter and focus-out are caught here: editingFinished skips a focus-out
    // with unchanged text, and Enter must not reach a default button.
    TextBox->installEventFilter(this);
}

void ConfigTextBox::SetHeader(const QString &header)
{
    m_header = header;
    HeaderText->setText(header);
}

void ConfigTextBox::SetBoxMinWidth(double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    m_boxMinWidth = width;
    TextBox->setMinimumWidth(int(std::lround(width)));
}

void ConfigTextBox::SetText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // After a commit from the box the texts already agree; writing again would move the cursor to
    // the end and clear the undo history.
    if (TextBox->text() != text)
        TextBox->setText(text);
    OnTextChanged();
}

void ConfigTextBox::OnTextChanged()
{
    emit TextChanged(this);
}

bool ConfigTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TextBox) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                SetText(TextBox->text());
                // Returning true ends the key press here, so neither the line edit nor a parent
                // sees it.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus loss is not swallowed: the line edit still needs the event for its own
            // handling.
            SetText(TextBox->text());
        }
    }
    return QWidget::eventFilter(watched, event);
}
