#pragma once
// A strip that holds one cell and keeps it exactly as large as itself: the
// decorated title of the login and pupil settings windows.
#include <QWidget>

class TWordBankCell;

class TCellStrip : public QWidget
{
public:
    using QWidget::QWidget;
    TWordBankCell *Cell = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
};
