#pragma once
// TSetUpTabsForm "Instellingen tabs": the teacher's dialog for the tabs of
// the open tab page. Each tab is one entry of section "tabs" of the tab page
// file, four fields joined by "|": a three-digit number that fixes the
// order, the tab's name, its card (stored form) and its colour (00BBGGRR).
// The list keeps the entries sorted by their text and shows their names;
// the fields below it edit the selected entry. OK writes the entries in list
// order under the keys "1", "2", ...; "Annuleren" writes nothing.
//
// Use: see TCardSetup::EditTabs (authoring/cardsetup.h).
#include "core/helphost.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TCardDocument;
class TFileField;
class TSession;
class TXMemIniFile;

namespace tabentry {
// The fields of an entry.
enum Field { Number = 0, Name = 1, Card = 2, Colour = 3 };
// Field index of an entry; empty past the last field.
QString Get(const QString &entry, int field);
// The entry with field index replaced; unchanged when the entry has fewer
// fields.
QString Set(const QString &entry, int field, const QString &value);
// The number field for a value: its last three decimal digits, zeros in
// front ("002", "123"; 1000 gives "000").
QString FormatNumber(int value);
// A new entry: number, "naam", the placeholder card in stored form and the
// new-tab colour.
QString NewEntry(int number);
// Sorts by the entry text, letter case ignored; equal texts keep their order.
void Sort(QStringList &entries);
} // namespace tabentry

class TSetUpTabsForm : public QDialog
{
    Q_OBJECT
public:
    // tabFile: the tab page file held by the card panel (not owned); help:
    // the manual for "&Help"; document: for the card picker's refusals, may
    // be null.
    TSetUpTabsForm(TXMemIniFile *tabFile, TSession *session, THelpHost &help, const TCardDocument *document = nullptr,
                   QWidget *parent = nullptr);
    ~TSetUpTabsForm() override;

    // The entries in list order.
    QStringList Entries() const { return m_entries; }
    // The selected entry's position, -1 for none.
    int Selected() const;
    // Selects an entry and fills the fields from it (-1: none).
    void Select(int index);

    // Fills the fields from the selected entry and enables them; with no
    // entry they are emptied and disabled.
    void FillFields();
    // Stores the fields into the selected entry (nothing with no entry).
    void StoreFields();

    // ---- buttons
    void sbAddTabClick();
    void sbDeleteTabClick();
    void btUpClick();
    void btDownClick();
    // Writes the entries into section "tabs" (OK).
    void WriteTabs();
    // The card button of feOpenTaalkaart.
    void BrowseCard();
    // Where the card picker starts for the field's text (and the last
    // opened card it sets).
    QString CardPickerStart();
    void ChooseColour();
    QColor TabColour() const { return m_colour; }
    void SetTabColour(const QColor &colour);

    // ---- controls
    QLineEdit *edName = nullptr;
    QListWidget *lbTabs = nullptr;
    QToolButton *sbAddTab = nullptr;
    QToolButton *sbDeleteTab = nullptr;
    QToolButton *btUp = nullptr;
    QToolButton *btDown = nullptr;
    QLineEdit *edTitle = nullptr;
    TFileField *feOpenTaalkaart = nullptr;
    QLabel *pnBackColor = nullptr;
    QToolButton *sbBackColor = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void RefillList(int select);
    void EnableFields(bool on);
    void MoveSelected(int step);

    THelpHost &m_help;
    TXMemIniFile *m_tabFile;
    QPointer<TSession> m_session;
    const TCardDocument *m_document;
    QStringList m_entries;
    QColor m_colour;
    bool m_shown = false;
    // What the fields were filled with, to tell the teacher's changes from
    // fields an entry does not have.
    QString m_filledName, m_filledCard, m_filledColour;
};
