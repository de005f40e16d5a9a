/*
 * Shows the values of the options file in a dialog and writes them back once they have passed
 * their checks. The constructor builds the controls, reads the file through m_ini, hands the
 * values to the caller's TOptions and then fills the fields. accept() goes the other way: it
 * checks the step and both texts, puts them in m_ini and updates the file, closing the window if
 * that worked. ParseGridStep serves both directions, so the file and the keyboard are held to the
 * same range.
 */
#include "shell/optionsform.h"

#include "core/messages.h"
#include "platform/cp1252.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QString kSection = QStringLiteral("setup");

// A text the settings file cannot hold as typed.
bool storable(const QString &text)
{
    // Compares the text with its own round trip through code page 1252, from which a character
    // outside that page cannot come back as itself. An "é" passes, a Greek letter does not.
    return cp1252::decode(cp1252::encode(text)) == text;
}

} // namespace

// On failure *step keeps its old value, and the constructor relies on that to keep the default.
// Both pointers may be null.
bool ParseGridStep(const QString &typed, int *step, QString *errorText)
{
    const QString t = typed.trimmed();
    bool ok = false;
    // A number too large for 64 bits also fails the conversion and gets the message for text that
    // is no whole number, as does "2.5".
    const qlonglong n = t.toLongLong(&ok);
    QString error;
    if (t.isEmpty())
        error = QStringLiteral("Vul bij \"Cellen verplaatsen in stappen van:\" een getal in.");
    else if (!ok)
        error = QStringLiteral("\"%1\" is geen geheel getal. Vul bij \"Cellen verplaatsen in stappen van:\" "
                               "een getal in.")
                    .arg(t);
    // A failed conversion leaves n at 0, which is below the lowest step, so the range is tested
    // only when no message is set yet. "250" does parse and is refused here.
    if (error.isEmpty() && (n < kGridStepMin || n > kGridStepMax))
        error = QStringLiteral("%1 kan niet: cellen worden verplaatst in stappen van %2 tot en met %3 beeldpunten.")
                    .arg(t)
                    .arg(kGridStepMin)
                    .arg(kGridStepMax);
    if (!error.isEmpty()) {
        if (errorText)
            *errorText = error;
        return false;
    }
    if (step)
        *step = int(n);
    return true;
}

// help is kept as a reference and must outlive the window; shared is used during construction
// only.
TOptionsForm::TOptionsForm(TOptions *shared, THelpHost &help, QWidget *parent)
    : QDialog(parent)
    , m_help(help)
    , m_ini(OptionsFilePath())
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Opties"));

    auto *v = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Opties"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.4);
    heading->setFont(hf);
    v->addWidget(heading);

    auto *form = new QFormLayout;
    edStartURL = new QLineEdit(this);
    edStartURL->setObjectName(QStringLiteral("edStartURL"));
    form->addRow(QStringLiteral("&Startpagina internet:"), edStartURL);

    auto *paintRow = new QHBoxLayout;
    fePaintApplication = new QLineEdit(this);
    fePaintApplication->setObjectName(QStringLiteral("fePaintApplication"));
    btBrowsePaint = new QToolButton(this);
    btBrowsePaint->setObjectName(QStringLiteral("btBrowsePaint"));
    btBrowsePaint->setText(QStringLiteral("..."));
    btBrowsePaint->setToolTip(QStringLiteral("Kies het tekenprogramma"));
    btBrowsePaint->setAccessibleName(QStringLiteral("Bladeren"));
    btBrowsePaint->setAccessibleDescription(QStringLiteral("Kies het tekenprogramma"));
    paintRow->addWidget(fePaintApplication, 1);
    paintRow->addWidget(btBrowsePaint);
    form->addRow(QStringLiteral("&Tekenprogramma:"), paintRow);
    // QFormLayout sets no buddy for a row that holds a layout, so without this Alt+T would not
    // reach the edit field.
    if (auto *l = qobject_cast<QLabel *>(form->labelForField(paintRow)))
        l->setBuddy(fePaintApplication);

    edGridStep = new QLineEdit(this);
    edGridStep->setObjectName(QStringLiteral("edGridStep"));
    edGridStep->setMaximumWidth(80);
    form->addRow(QStringLiteral("&Cellen verplaatsen in stappen van:"), edGridStep);
    v->addLayout(form);

    cbAnimateResizeTaalkaart = new QCheckBox(QStringLiteral("Animatie wijzigen grootte taalkaart"), this);
    cbAnimateResizeTaalkaart->setObjectName(QStringLiteral("cbAnimateResizeTaalkaart"));
    v->addWidget(cbAnimateResizeTaalkaart);
    v->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    btHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btCancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    btOK->setDefault(true);
    v->addWidget(buttons);
    // This is the override below, so OK closes the window only after the checks and the write
    // succeed.
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptionsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { m_help.ShowHelp(QStringLiteral("opties")); });
    connect(btBrowsePaint, &QToolButton::clicked, this, &TOptionsForm::browsePaintApplication);

    // The file as it is now; missing keys give the defaults, and a cell step
    // the program cannot use is told and shown as the default.
    const TOptions defaults;
    TOptions o;
    o.StartURL = m_ini.ReadString(kSection, QStringLiteral("StartURL"), defaults.StartURL);
    o.PaintApplication = m_ini.ReadString(kSection, QStringLiteral("PaintApplication"), defaults.PaintApplication);
    const QString storedStep = m_ini.ReadString(kSection, QStringLiteral("GridStep"), QString());
    // Set before parsing, because ParseGridStep leaves the value alone when it fails: a stored "0"
    // warns and gives the default, a missing key gives it silently.
    o.GridStep = defaults.GridStep;
    if (!storedStep.isEmpty() && !ParseGridStep(storedStep, &o.GridStep, nullptr))
        ShowWarning(QStringLiteral("In options.ini staat bij \"GridStep\" de waarde \"%1\"; die kan het programma niet "
                                   "gebruiken. Cellen worden verplaatst in stappen van %2 tot u een andere waarde "
                                   "opslaat.")
                        .arg(storedStep)
                        .arg(defaults.GridStep));
    o.AnimateResizeTaalkaart = m_ini.ReadBool(kSection, QStringLiteral("AnimateResizeTaalkaart"),
                                              defaults.AnimateResizeTaalkaart);
    // Copied before the user can edit, so cancelling leaves the caller with the values from the
    // file.
    if (shared)
        *shared = o;
    edStartURL->setText(o.StartURL);
    fePaintApplication->setText(o.PaintApplication);
    edGridStep->setText(QString::number(o.GridStep));
    cbAnimateResizeTaalkaart->setChecked(o.AnimateResizeTaalkaart);
    resize(520, sizeHint().height());
}

void TOptionsForm::browsePaintApplication()
{
#ifdef Q_OS_WIN
    const QString filter = QStringLiteral("Applicaties (*.exe)");
#else
    const QString filter = QStringLiteral("Applicaties (*)");
#endif
    // Opens the picker in the folder of the program now entered; with an empty field the dialog
    // chooses its own start.
    const QString start = fePaintApplication->text().isEmpty()
        ? QString()
        : QFileInfo(fePaintApplication->text()).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Tekenprogramma kiezen"), start, filter);
    if (!file.isEmpty())
        fePaintApplication->setText(QDir::toNativeSeparators(file));
}

void TOptionsForm::accept()
{
    int step = 0;
    QString error;
    if (!ParseGridStep(edGridStep->text(), &step, &error)) {
        ShowError(error);
        edGridStep->setFocus();
        edGridStep->selectAll();
        return;
    }
    const QString url = edStartURL->text().trimmed();
    const QString paint = fePaintApplication->text().trimmed();
    // Both texts are checked before the first write to m_ini, so a refused one leaves no
    // half-changed set of values there.
    for (auto [text, what, field] : {std::tuple{url, QStringLiteral("De startpagina"), edStartURL},
                                     std::tuple{paint, QStringLiteral("Het tekenprogramma"), fePaintApplication}}) {
        if (!storable(text)) {
            ShowError(QStringLiteral("%1 bevat tekens die het instellingenbestand niet kan bewaren. Gebruik alleen "
                                     "gewone letters, cijfers en leestekens.")
                          .arg(what));
            field->setFocus();
            return;
        }
    }
    m_ini.WriteString(kSection, QStringLiteral("StartURL"), url);
    m_ini.WriteString(kSection, QStringLiteral("PaintApplication"), paint);
    m_ini.WriteInteger(kSection, QStringLiteral("GridStep"), step);
    m_ini.WriteBool(kSection, QStringLiteral("AnimateResizeTaalkaart"), cbAnimateResizeTaalkaart->isChecked());
    if (!m_ini.UpdateFile(&error)) {
        // The two-argument arg() fills both markers in one pass, so a "%2" inside the file name is
        // not taken for the place of the error text.
        ShowError(QStringLiteral("De opties kunnen niet worden opgeslagen in %1: %2").arg(m_ini.FileName(), error));
        return;
    }
    // The base version closes the dialog; an unqualified call would run this method again.
    QDialog::accept();
}

void Opties1Click(TOptions *shared, THelpHost &help, QWidget *parent)
{
    TOptionsForm form(shared, help, parent);
    form.exec();
}
