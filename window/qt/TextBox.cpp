#include "TextBox.h"

#include "Design.h"
#include "WindowCore.h"

#include <QMouseEvent>
#include <QTextCursor>

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // The program never reads what a student might type, and every answer
    // replaces the whole text, so editing is off; selecting and copying, by
    // mouse and by keyboard, stay on.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setUndoRedoEnabled(false);
}

void TextBox::setText(const std::u16string &text)
{
    // Qt's text document takes CR LF as one paragraph break, as it takes LF.
    // The transcript grows a line at a time: when the new text only adds
    // whole lines to the old, the box lays out just those lines instead of
    // the whole text again.
    const bool appendsLines =
        m_text.ends_with(u"\r\n") && text.size() > m_text.size() && text.starts_with(m_text);
    const std::size_t kept = m_text.size();
    m_text = text;
    if (appendsLines) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(QString::fromStdU16String(m_text.substr(kept)));
    } else {
        setPlainText(QString::fromStdU16String(m_text));
    }
}

void TextBox::putCaret(std::size_t offset)
{
    QTextCursor caret(document());
    caret.setPosition(static_cast<int>(lineFeedOffset(m_text, offset)));
    setTextCursor(caret);
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    // A press inside the selection would start dragging the text out. The
    // text is read-only and copied with Ctrl+C, and on X11 a quick drag out
    // of the box leaves the window deaf to clicks, Tab and Space until the
    // next click inside the text (Qt 6.4). So a press always starts a new
    // selection where it lands, and no drag begins.
    if (event->button() == Qt::LeftButton && textCursor().hasSelection()) {
        QTextCursor caret = textCursor();
        caret.clearSelection();
        setTextCursor(caret);
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    updateRing();
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    updateRing();
}

void TextBox::updateRing()
{
    if (QWidget *window = parentWidget()) {
        const QRect g = geometry();
        // The ring's width at any scale fits in two logical pixels.
        const design::Rect r = design::focusRingRect({g.x(), g.y(), g.width(), g.height()},
                                                     design::FocusRing.fieldOffset, 2);
        window->update(QRect(r.x, r.y, r.width, r.height));
    }
}
