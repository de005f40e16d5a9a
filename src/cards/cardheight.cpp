/*
 * Moves the card panel to a wanted height, either in timer steps or at once, and works out which
 * height a card wants. Slide stores a target and starts m_timer; Step then moves m_slideHeight
 * towards it and passes each new value to the host until the two are equal. Callers give the
 * current height themselves, as nothing here reads it back from the host.
 */
#include "cards/cardheight.h"

#include "cards/cardpanelhost.h"

namespace {

constexpr int SlideStepSize = 12;
constexpr int SlideInterval = 10;

} // namespace

TCardHeight::TCardHeight(TCardPanelHost &host, QObject *parent)
    : QObject(parent), m_host(host)
{
    m_timer.setInterval(SlideInterval);
    connect(&m_timer, &QTimer::timeout, this, &TCardHeight::Step);
}

TCardHeight::~TCardHeight()
{
    m_timer.stop();
}

bool TCardHeight::TakeApplyOnResize()
{
    const bool apply = !m_skipOnce;
    m_skipOnce = false;
    return apply;
}

std::optional<int> TCardHeight::CardTarget(const TCardSettings &settings, bool hidden) const
{
    if (!m_host.FirstLoginDone())
        return std::nullopt;
    if (settings.fill)
        return m_host.FullCardHeight();
    if (hidden)
        return std::nullopt;
    return settings.height;
}

void TCardHeight::Slide(int target, int current)
{
    if (m_frozen)
        return;
    // 0 (and any height below it) is one pixel; the panel cannot grow beyond
    // the main window's client height.
    if (target < 1)
        target = 1;
    const int most = m_host.MaxCardHeight();
    if (most > 0 && target > most)
        target = most;
    // A slide under way keeps its own height, so a new target turns it from where it is.
    if (!m_timer.isActive())
        m_slideHeight = current;
    m_slideTarget = target;
    if (m_slideHeight == target) {
        m_timer.stop();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void TCardHeight::Step()
{
    const int remaining = m_slideTarget - m_slideHeight;
    if (remaining != 0) {
        int step = remaining < 0 ? -SlideStepSize : SlideStepSize;
        // Nearer than 12 pixels it goes one by one: from 100 to 130 gives 112, 124, then 125 up to
        // 130.
        if (qAbs(remaining) < SlideStepSize)
            step = remaining < 0 ? -1 : 1;
        m_slideHeight += step;
        m_host.SetCardPanelHeight(m_slideHeight);
    }
    if (m_slideHeight == m_slideTarget) {
        m_timer.stop();
        Q_EMIT slideFinished();
    }
}

bool TCardHeight::ChangeBy(int delta, int current)
{
    if (m_frozen)
        return false;
    m_timer.stop();
    int h = qMax(1, current + delta);
    const int most = m_host.MaxCardHeight();
    if (most > 0 && h > most)
        h = most;
    m_host.SetCardPanelHeight(h);
    return true;
}
