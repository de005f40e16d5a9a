#pragma once
// A cell actions host for tests: every call is written to a list as a short
// line ("newtext", "opentext kaart.rtf", "sound miauw.wav", ...), the save
// question answers as told and the Shift click follows the link as told.
#include "cards/cellactions.h"

#include <QFileInfo>
#include <QStringList>

class TestCellActionsHost : public TCellActionsHost
{
public:
    explicit TestCellActionsHost(QStringList *calls)
        : m_calls(calls)
    {
    }

    bool saveAnswer = true;
    bool shift = false;
    // Written before the name of a played sound.
    QString soundPrefix = QStringLiteral("sound ");
    // Whether the save question is written as "ask".
    bool recordAsk = false;

    bool AskSaveText() override
    {
        if (recordAsk)
            add(QStringLiteral("ask"));
        return saveAnswer;
    }
    void NewText() override { add(QStringLiteral("newtext")); }
    void OpenTextWithCard(const QString &path) override { add("opentext " + QFileInfo(path).fileName()); }
    void UpdateCaption() override { add(QStringLiteral("caption")); }
    void ShowExampleText(const QString &path) override { add("example " + QFileInfo(path).fileName()); }
    void PlayFilm(const QString &path) override { add("film " + QFileInfo(path).fileName()); }
    void ChooseAndOpenText() override { add(QStringLiteral("opentextbutton")); }
    void NewTextClick() override { add(QStringLiteral("newtextbutton")); }
    void ChooseOtherPictureFolder() override { add(QStringLiteral("picturemapbutton")); }
    void OpenInternetAddress(const QString &url) override { add("web " + url); }
    void PlaySound(const QString &path) override { add(soundPrefix + QFileInfo(path).fileName()); }
    bool ShiftClickFollowsLink() const override { return shift; }

private:
    void add(const QString &line)
    {
        if (m_calls)
            *m_calls << line;
    }
    QStringList *m_calls;
};
