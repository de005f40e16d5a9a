#pragma once
// A card editor host for tests: the grid step 8, pickers that answer what
// the test set (empty: cancelled), and the windows and help topics counted.
#include "authoring/cardeditor.h"

#include <QStringList>
#include <functional>

class TTestCardEditorHost : public TCardEditorHost
{
public:
    int gridStep = 8;
    std::function<QString(const QString &startDir)> pickFolder;
    std::function<QString(const QString &startDir)> pickText;
    int cardProperties = 0, tabSetups = 0, newTabPages = 0, exports = 0, imports = 0;
    QStringList helpTopics;

    int GridStep() const override { return gridStep; }
    void EditCardProperties() override { ++cardProperties; }
    void EditTabs() override { ++tabSetups; }
    void NewTabPage() override { ++newTabPages; }
    void ExportCard() override { ++exports; }
    void ImportCards() override { ++imports; }
    QString PickFolder(const QString &startDir) override { return pickFolder ? pickFolder(startDir) : QString(); }
    QString PickText(const QString &startDir) override { return pickText ? pickText(startDir) : QString(); }
    void ShowHelp(const QString &topic) override { helpTopics << topic; }
};
