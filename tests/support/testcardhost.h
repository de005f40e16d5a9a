#pragma once
// A card panel host for tests: fixed heights, a text that is always saved,
// and error messages collected instead of shown.
#include "cards/cardpanel.h"
#include "core/session.h"

#include <QStringList>

class TTestCardHost : public TCardPanelHost
{
public:
    TCardPanel *panel = nullptr;
    QStringList errors;
    // Card edit mode is the session's when there is one, editMode otherwise.
    TSession *session = nullptr;
    bool editMode = false;
    int fullHeight = 400;
    int maxHeight = 600;

    bool CardEditMode() const override { return session ? session->CardEditMode() : editMode; }
    bool FirstLoginDone() const override { return true; }
    int FullCardHeight() const override { return fullHeight; }
    int MaxCardHeight() const override { return maxHeight; }
    void SetCardPanelHeight(int h) override { panel->resize(panel->width(), h); }
    bool AskSaveText() override { return true; }
    void NewText() override {}
    void LoadStartText(const QString &) override {}
    void CaretToTextStart() override {}
    void ShowErrorMessage(const QString &text) override { errors << text; }
};
