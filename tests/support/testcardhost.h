#pragma once
// A card panel host for tests: settable heights and answers, the text calls
// recorded, and error messages and help topics collected instead of shown.
#include "cards/cardpanel.h"
#include "core/session.h"

#include <QStringList>

#include <functional>

class TTestCardHost : public TCardPanelHost
{
public:
    // Resized by SetCardPanelHeight when set.
    TCardPanel *panel = nullptr;
    QStringList errors;
    // The help topics asked for.
    QStringList help;
    // AskSaveText, NewText, LoadStartText <path> and CaretToTextStart, in order.
    QStringList calls;
    // Card edit mode is the session's when there is one, editMode otherwise.
    TSession *session = nullptr;
    bool editMode = false;
    bool loginDone = true;
    bool saveAnswer = true;
    int fullHeight = 400;
    int maxHeight = 600;
    // Run once, the next time the editor's redrawing is stopped: inside
    // LoadCard, before the shown card's cells are taken off.
    std::function<void()> duringLoad;
    // Run whenever the panel reports a new edit status.
    std::function<void()> onEditStatus;

    bool CardEditMode() const override { return session ? session->CardEditMode() : editMode; }
    bool FirstLoginDone() const override { return loginDone; }
    int FullCardHeight() const override { return fullHeight; }
    int MaxCardHeight() const override { return maxHeight; }
    void SetCardPanelHeight(int h) override
    {
        if (panel)
            panel->resize(panel->width(), h);
    }
    bool AskSaveText() override
    {
        calls << "AskSaveText";
        return saveAnswer;
    }
    void NewText() override { calls << "NewText"; }
    void LoadStartText(const QString &path) override { calls << "LoadStartText " + path; }
    void CaretToTextStart() override { calls << "CaretToTextStart"; }
    void SetEditorRedraw(bool on) override
    {
        if (!on && duringLoad) {
            const auto f = std::move(duringLoad);
            duringLoad = nullptr;
            f();
        }
    }
    void UpdateEditStatus() override
    {
        if (onEditStatus)
            onEditStatus();
    }
    void ShowErrorMessage(const QString &text) override { errors << text; }
    void ShowHelp(const QString &topic) override { help << topic; }
};
