#include "TextBox.h"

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
}

void TextBox::setText(const std::u16string &text)
{
    m_text = text;
    // One CR LF is one line break on screen: no stray CR glyph, no doubled line.
    QString shown = QString::fromStdU16String(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(shown);
}
