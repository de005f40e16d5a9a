#pragma once
// Tab row of a tab page: tabs 33 pixels high whose look is drawn by the owner
// (each tab in its own colour), in white bold Tahoma of 16 pixels.
#include <QTabBar>

class QPainter;

// The owner that draws the tabs.
class TTabPainter
{
public:
    virtual ~TTabPainter() = default;
    // Draws tab index into rect; selected tells whether it is the current tab.
    virtual void DrawTab(QPainter &p, int index, const QRect &rect, bool selected) = 0;
};

class TTabBar : public QTabBar
{
    Q_OBJECT
public:
    TTabBar(TTabPainter &painter, QWidget *parent = nullptr);

    static constexpr int TabHeight = 33;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    TTabPainter &m_painter;
};
