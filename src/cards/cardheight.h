#pragma once
// The card panel's height: the height a card asks for (its own, or the
// whole writing area for a card that fills it), the slide to a new height
// step by step on a timer, the height buttons, the height kept while the
// card is hidden, and the two switches that hold the height still (frozen)
// or skip the next card height (after a splitter move). No widgets: the
// panel's height is set through the card panel host.
#include "cards/cardformat.h"

#include <QObject>
#include <QTimer>
#include <optional>

class TCardPanelHost;

class TCardHeight : public QObject
{
    Q_OBJECT
public:
    explicit TCardHeight(TCardPanelHost &host, QObject *parent = nullptr);
    ~TCardHeight() override;

    // While frozen no slide starts and the height buttons do nothing.
    bool Frozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    // Set after a splitter move: the next resize keeps the height.
    bool SkipOnce() const { return m_skipOnce; }
    void SetSkipOnce(bool skip) { m_skipOnce = skip; }
    // Whether the next resize applies the card's height; clears SkipOnce.
    bool TakeApplyOnResize();
    // The height before the card was hidden.
    int Saved() const { return m_saved; }
    // Remembers the height to return to (the slide's target while sliding).
    void Remember(int current) { m_saved = Sliding() ? m_slideTarget : current; }

    // The height the card asks for: the whole writing area for a card that
    // fills it, its own height otherwise; none when the height stays (before
    // the first login, or a hidden card that does not fill).
    std::optional<int> CardTarget(const TCardSettings &settings, bool hidden) const;
    // Starts sliding from current to target (at least 1 pixel, at most the
    // main window's client height); returns at once. Nothing while frozen.
    void Slide(int target, int current);
    bool Sliding() const { return m_timer.isActive(); }
    void Stop() { m_timer.stop(); }
    // The height buttons: the panel delta pixels higher or lower at once.
    // False while frozen.
    bool ChangeBy(int delta, int current);

Q_SIGNALS:
    // A slide reached its height.
    void slideFinished();

private:
    void Step();

    TCardPanelHost &m_host;
    bool m_frozen = false;
    bool m_skipOnce = false;
    int m_saved = 0;
    QTimer m_timer;
    int m_slideTarget = 0;
    int m_slideHeight = 0;
};
