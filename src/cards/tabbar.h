#pragma once
// Tab row of a tab page: tabs 33 pixels high whose look is drawn by the owner
// (each tab in its own colour), in white bold Tahoma of 16 pixels.
#include <QTabBar>
#include <functional>

class QPainter;

class TTabBar : public QTabBar
{
    Q_OBJECT
public:
    // Draws tab index into rect; selected tells whether it is the current tab.
    using DrawTab = std::function<void(QPainter &, int index, const QRect &rect, bool selected)>;

    explicit TTabBar(QWidget *parent = nullptr);

    void SetDrawTab(DrawTab draw) { m_draw = std::move(draw); update(); }

    static constexpr int TabHeight = 33;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    DrawTab m_draw;
};
