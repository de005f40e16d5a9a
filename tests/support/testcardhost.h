#pragma once
// A card panel host for tests: settable heights and answers, the text calls
// recorded, and error messages and help topics collected instead of shown.
#include "cards/cardpanel.h"
#include "core/session.h"
#include "support/messagerecorder.h"

#include <QStringList>

#include <functional>
#include <memory>

class TTestCardHost : public TCardPanelHost
{
public:
    TTestCardHost()
        : m_own(TestMessages::Current() ? nullptr : new TestMessages)
        , m_recorder(TestMessages::Current())
        , m_logStart(m_recorder->log.size())
    {
    }

    // Resized by SetCardPanelHeight when set.
    TCardPanel *panel = nullptr;
    // The card the open button's picker chooses (empty: cancelled), and the
    // folders it started in.
    QString pickedCard;
    QStringList pickerStarts;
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
    // Set: the open button shows the plain card choice over this widget.
    QWidget *plainPickerParent = nullptr;
    QString PickCard(const QString &startDir) override
    {
        pickerStarts << startDir;
        return plainPickerParent ? PlainCardPicker(plainPickerParent, startDir) : pickedCard;
    }
    // The error messages the program gave while this host lived: the "Fout"
    // lines of the test's message recorder (one is made when none is there).
    QStringList errors() const
    {
        QStringList texts;
        const QString fout = QStringLiteral("fout: Fout: ");
        TestMessages *recorder = TestMessages::Current();
        const qsizetype start = recorder == m_recorder ? m_logStart : 0;
        if (recorder)
            for (const QString &line : recorder->log.mid(start))
                if (line.startsWith(fout))
                    texts << line.mid(fout.size());
        return texts;
    }
    void ShowHelp(const QString &topic) override { help << topic; }

private:
    std::unique_ptr<TestMessages> m_own;
    TestMessages *m_recorder;
    qsizetype m_logStart;
};
