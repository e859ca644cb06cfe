#pragma once

#include <QPlainTextEdit>

#include <string>

// A read-only multi-line text box that keeps its text exactly as it was set.
// Qt's text widgets turn CR LF into their own paragraph breaks and do not give
// it back, so the box shows clean lines while text() returns every CR LF.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    void setText(const std::u16string &text);
    // To the start of the text's last line, the one before a final line break.
    void moveCaretToLastLine();
    const std::u16string &text() const { return m_text; }

private:
    std::u16string m_text;
};
