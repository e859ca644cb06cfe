#pragma once

#include <QPlainTextEdit>

#include <string>

// A read-only multi-line text box for the window's two texts. It takes its
// text with CR LF line ends, as the window core keeps it, and shows one line
// for each.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    void setText(const std::u16string &text);
    // The caret to this offset of the CR LF text, nothing selected.
    void putCaret(std::size_t offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // The focus ring around the box is the window's to draw.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateRing();

    std::u16string m_text;
};
