#include "TextBox.h"

#include <QTextBlock>
#include <QTextCursor>

namespace {

// One CR LF is one line break on screen: no stray CR glyph, no doubled line.
QString shown(std::u16string_view text)
{
    QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

} // namespace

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
        end.insertText(shown(std::u16string_view(m_text).substr(kept)));
    } else {
        setPlainText(shown(m_text));
    }
}

void TextBox::moveCaretToLastLine()
{
    QTextBlock line = document()->lastBlock();
    if (m_text.ends_with(u"\r\n") && line.previous().isValid())
        line = line.previous();
    setTextCursor(QTextCursor(line));
}
