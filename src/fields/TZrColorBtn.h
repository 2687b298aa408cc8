#pragma once

#include <QPixmap>
#include <QPushButton>

namespace orvane {

// Push button in a colour of its own (`Color`, `FontColor`). When the mouse
// enters an enabled button that shows mouse focus, `ImagineAttiva` becomes
// its picture; when the mouse leaves, `ImagineInattiva` does. An empty
// picture changes nothing.
class TZrColorBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool ShowMouseFocus READ showMouseFocus WRITE setShowMouseFocus)
    Q_PROPERTY(QPixmap ImagineAttiva READ imagineAttiva WRITE setImagineAttiva)
    Q_PROPERTY(QPixmap ImagineInattiva READ imagineInattiva WRITE setImagineInattiva)

public:
    explicit TZrColorBtn(QWidget* parent = nullptr);
    explicit TZrColorBtn(const QString& text, QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& color);
    QColor fontColor() const;
    void setFontColor(const QColor& color);
    // Whether the button lights up while the mouse is over it.
    bool showMouseFocus() const { return testAttribute(Qt::WA_Hover); }
    void setShowMouseFocus(bool show) { setAttribute(Qt::WA_Hover, show); }

    const QPixmap& imagineAttiva() const { return m_imagineAttiva; }
    void setImagineAttiva(const QPixmap& picture) { m_imagineAttiva = picture; }
    const QPixmap& imagineInattiva() const { return m_imagineInattiva; }
    void setImagineInattiva(const QPixmap& picture) { m_imagineInattiva = picture; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_imagineAttiva;
    QPixmap m_imagineInattiva;
};

} // namespace orvane
