/*
 * Moves four small numbers between the database record, the speech engine and the dialog's
 * controls. Reading checks the fields one by one and puts a default in place of a bad one, saving
 * clamps to the same ranges, and both go through an index that stands for a field. In the dialog a
 * moved control changes the engine at once, so the test sentence is heard with the choice on
 * screen before anything is stored. For that reason the constructor notes the engine's settings
 * before the first show overwrites them: cancelling puts them back, while OK only has to write the
 * record.
 */
#include "writing/speechsettings.h"

#include "core/database.h"
#include "core/messages.h"
#include "writing/speechengine.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

const char *const kFields[4] = {"VoiceNo", "Volume", "Pitch", "Speed"};

// The first argument is the Dutch participle that completes the sentence, "gelezen" or
// "opgeslagen". Both texts go in with one arg() call, so a "%1" inside the database's reason is
// not taken for a placeholder.
QString dbError(const QString &what, const QString &reason)
{
    return QStringLiteral("De spraakinstellingen kunnen niet worden %1: %2").arg(what, reason);
}

// Lets the load and save loops walk the members by number. The order must stay that of the SELECT
// list in LoadSpeechSettings, because column i is stored in field i. Any index other than 0, 1 or
// 2 gives Speed.
int *field(TSpeechSettings &s, int i)
{
    switch (i) {
    case 0: return &s.VoiceNo;
    case 1: return &s.Volume;
    case 2: return &s.Pitch;
    default: return &s.Speed;
    }
}

// Highest value allowed for a field; the callers supply the lower limit of 0 themselves. Field 0
// is the voice, so its 3 must follow the number of names in SpeechVoiceNames().
int fieldMax(int i)
{
    return i == 0 ? 3 : 10;
}

} // namespace

// The list position is stored and passed to the engine as the voice number, so reordering the
// names changes what existing records mean.
QStringList SpeechVoiceNames()
{
    return {QStringLiteral("Bram"), QStringLiteral("Eva"), QStringLiteral("Kees"), QStringLiteral("Lotte")};
}

bool LoadSpeechSettings(TSpeechSettings *settings, QString *errorText, bool *sound)
{
    // Both start with the default member values of the struct: result is overwritten field by
    // field, safe stays as the source for replacements.
    TSpeechSettings result;
    TSpeechSettings safe;
    bool allSound = true;
    QString error;
    QSqlDatabase d = db::Open(db::kCdbqov, &error);
    if (!d.isOpen()) {
        // The caller gets usable defaults on failure too, which lets the dialog open with sensible
        // positions after showing the error.
        if (settings)
            *settings = result;
        if (sound)
            *sound = false;
        if (errorText)
            *errorText = dbError(QStringLiteral("gelezen"), error);
        return false;
    }
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT VoiceNo, Volume, Pitch, Speed FROM options ORDER BY Id"))) {
        if (settings)
            *settings = result;
        if (sound)
            *sound = false;
        if (errorText)
            *errorText = dbError(QStringLiteral("gelezen"), q.lastError().text());
        return false;
    }
    if (q.next()) {
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const QVariant v = q.value(i);
            // A null skips the conversion and leaves ok false. The value is read as text, so " 7 "
            // gives 7, while "abc" fails to convert. A Pitch of 12 converts but exceeds 10, so it
            // becomes the default 5 and the other fields keep their stored values.
            const int n = v.isNull() ? -1 : v.toString().trimmed().toInt(&ok);
            if (ok && n >= 0 && n <= fieldMax(i))
                *field(result, i) = n;
            else {
                *field(result, i) = *field(safe, i);
                allSound = false;
            }
        }
    } else {
        // An empty table is not a read failure: the defaults are returned with true, and the
        // cleared flag makes ApplyStoredSpeechSettings create the record.
        allSound = false;
    }
    if (settings)
        *settings = result;
    if (sound)
        *sound = allSound;
    return true;
}

bool SaveSpeechSettings(const TSpeechSettings &settings, QString *errorText)
{
    QString error;
    QSqlDatabase d = db::Open(db::kCdbqov, &error);
    if (!d.isOpen()) {
        if (errorText)
            *errorText = dbError(QStringLiteral("opgeslagen"), error);
        return false;
    }
    // Clamps a copy, so the caller's values stay as they were: a Volume of 14 is stored as 10, a
    // VoiceNo of -1 as 0.
    TSpeechSettings s = settings;
    for (int i = 0; i < 4; ++i)
        *field(s, i) = qBound(0, *field(s, i), fieldMax(i));

    // When no transaction could be started the statements still run, each on its own, and the
    // rollback and commit below are skipped.
    const bool inTransaction = d.transaction();
    QSqlQuery q(d);
    // Shared exit for errors after this point: undoes the transaction, fills in the reason and
    // returns false, so that a caller can write "return fail(...)". The reason is taken from the
    // query before the rollback runs.
    auto fail = [&](const QString &reason) {
        if (inTransaction)
            d.rollback();
        if (errorText)
            *errorText = dbError(QStringLiteral("opgeslagen"), reason);
        return false;
    };
    // The table holds one record; the first one (lowest Id) is it.
    if (!q.exec(QStringLiteral("SELECT Id FROM options ORDER BY Id")))
        return fail(q.lastError().text());
    const bool exists = q.next();
    // A new record gets Id 1; an existing one keeps the Id it was found under.
    const QVariant id = exists ? q.value(0) : QVariant(1);
    // Closes the SELECT's result set before the same query object is prepared again, so no open
    // read is left when the transaction commits.
    q.finish();
    // Both statements take their placeholders in the same order with Id last, so the one series of
    // bindings below serves either. Keep them aligned when a column is added.
    q.prepare(exists ? QStringLiteral("UPDATE options SET VoiceNo = ?, Volume = ?, Pitch = ?, Speed = ? WHERE Id = ?")
                     : QStringLiteral("INSERT INTO options (VoiceNo, Volume, Pitch, Speed, Id) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(s.VoiceNo);
    q.addBindValue(s.Volume);
    q.addBindValue(s.Pitch);
    q.addBindValue(s.Speed);
    q.addBindValue(id);
    if (!q.exec())
        return fail(q.lastError().text());
    if (inTransaction && !d.commit())
        return fail(d.lastError().text());
    return true;
}

void ApplySpeechSettings(const TSpeechSettings &s)
{
    SNR_SetVoice(s.VoiceNo);
    SNR_SetTempo(s.Speed);
    SNR_SetPitch(s.Pitch);
    SNR_SetVolume(s.Volume);
}

bool ApplyStoredSpeechSettings()
{
    TSpeechSettings s;
    QString error;
    bool sound = true;
    if (!LoadSpeechSettings(&s, &error, &sound)) {
        ShowError(error);
        return false;
    }
    // The engine is set before the repair is written back. A repair that fails is reported, but
    // the result stays true because the engine did get its settings.
    ApplySpeechSettings(s);
    if (!sound && !SaveSpeechSettings(s, &error))
        ShowError(error);
    return true;
}

// --- the dialog ------------------------------------------------------------------

TSetSpeechForm::TSetSpeechForm(THelpHost &help, QWidget *parent)
    : QDialog(parent)
    , m_help(help)
{
    setObjectName(QStringLiteral("SetSpeechForm"));
    setWindowTitle(QStringLiteral("Spraakinstellingen"));
    setModal(true);

    auto *v = new QVBoxLayout(this);
    lbNote = new QLabel(QStringLiteral("De leerlingen kunnen de instellingen individueel aanpassen."), this);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setWordWrap(true);
    v->addWidget(lbNote);

    auto *settingsBox = new QGroupBox(QStringLiteral("Instellingen"), this);
    auto *g = new QGridLayout(settingsBox);
    // Builds one row of caption, slider and value label. The slider is returned and the label
    // comes back through the pointer argument. The label stays empty until showEvent fills it.
    auto makeSlider = [&](int row, const char *name, const QString &caption, const char *labelName,
                          QLabel **label) {
        auto *slider = new QSlider(Qt::Horizontal, settingsBox);
        slider->setObjectName(QLatin1String(name));
        // The same 0 to 10 that fieldMax() allows for volume, pitch and speed; a wider slider
        // would offer values that saving clamps.
        slider->setRange(0, 10);
        slider->setPageStep(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        slider->setAccessibleName(caption);
        auto *title = new QLabel(caption, settingsBox);
        title->setBuddy(slider);
        *label = new QLabel(settingsBox);
        (*label)->setObjectName(QLatin1String(labelName));
        (*label)->setMinimumWidth(24);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(title, row, 0);
        g->addWidget(slider, row, 1);
        g->addWidget(*label, row, 2);
        return slider;
    };
    tbVolume = makeSlider(0, "tbVolume", QStringLiteral("Volume"), "lb1", &lbVolumeValue);
    tbPitch = makeSlider(1, "tbPitch", QStringLiteral("Pitch"), "lb2", &lbPitchValue);
    tbSpeed = makeSlider(2, "tbSpeed", QStringLiteral("Snelheid"), "lb3", &lbSpeedValue);
    g->setColumnStretch(1, 1);

    auto *voiceBox = new QGroupBox(QStringLiteral("Stem"), this);
    auto *vl = new QVBoxLayout(voiceBox);
    lbVoices = new QListWidget(voiceBox);
    lbVoices->setObjectName(QStringLiteral("ListBox1"));
    lbVoices->addItems(SpeechVoiceNames());
    lbVoices->setAccessibleName(QStringLiteral("Stem"));
    // Room for four rows, the frame above and below, and 4 pixels to spare. The names must already
    // be in the list, since the height is measured from row 0.
    lbVoices->setMaximumHeight(lbVoices->sizeHintForRow(0) * 4 + 2 * lbVoices->frameWidth() + 4);
    vl->addWidget(lbVoices);

    auto *testBox = new QGroupBox(QStringLiteral("Test"), this);
    auto *tl = new QHBoxLayout(testBox);
    edTestText = new QLineEdit(QStringLiteral("Vezevaz deelt de schriften uit."), testBox);
    edTestText->setObjectName(QStringLiteral("Edit1"));
    edTestText->setAccessibleName(QStringLiteral("Testzin"));
    btSayTest = new QToolButton(testBox);
    btSayTest->setObjectName(QStringLiteral("SpeedButton1"));
    btSayTest->setText(QStringLiteral("Test"));
    btSayTest->setToolTip(QStringLiteral("Test"));
    btSayTest->setAccessibleName(QStringLiteral("Test"));
    btSayTest->setAccessibleDescription(QStringLiteral("Spreek de testzin uit met deze instellingen"));
    tl->addWidget(edTestText, 1);
    tl->addWidget(btSayTest);

    auto *middle = new QHBoxLayout;
    middle->addWidget(settingsBox, 3);
    middle->addWidget(voiceBox, 1);
    v->addLayout(middle);
    v->addWidget(testBox);

    auto *buttons = new QDialogButtonBox(this);
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btCancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btOK->setDefault(true);
    v->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TSetSpeechForm::accept);
    // reject() is virtual, so this reaches the override that restores the engine, as the Esc key
    // does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { m_help.ShowHelp(QStringLiteral("spraakinstellingen")); });
    connect(tbVolume, &QSlider::valueChanged, this, [this](int p) { sliderChanged(tbVolume, lbVolumeValue, p); });
    connect(tbPitch, &QSlider::valueChanged, this, [this](int p) { sliderChanged(tbPitch, lbPitchValue, p); });
    connect(tbSpeed, &QSlider::valueChanged, this, [this](int p) { sliderChanged(tbSpeed, lbSpeedValue, p); });
    // The row is -1 when the list has no current item; that is no voice number and is not passed
    // on.
    connect(lbVoices, &QListWidget::currentRowChanged, this, [](int row) {
        if (row >= 0)
            SNR_SetVoice(row);
    });
    connect(btSayTest, &QToolButton::clicked, this, &TSetSpeechForm::SayTestText);

    // What the engine had before: "Annuleren" puts it back.
    m_engineBefore = {};
    // Must come before the dialog is shown, because showEvent sets the engine to the stored
    // record. A result other than 0 leaves m_engineSaved false, and reject() then does not touch
    // the engine's settings.
    m_engineSaved = SNR_GetSettings(&m_engineBefore.VoiceNo, &m_engineBefore.Speed, &m_engineBefore.Pitch,
                                    &m_engineBefore.Volume) == 0;
    // The record as it is now; a damaged one shows safe values, and "OK"
    // stores them sound.
    QString error;
    if (!LoadSpeechSettings(&m_loaded, &error))
        ShowError(error);
    resize(480, sizeHint().height());
}

// SayTestText hands the engine a pointer to this dialog, so speech is stopped before the object
// goes.
TSetSpeechForm::~TSetSpeechForm()
{
    SNR_Stop();
}

TSpeechSettings TSetSpeechForm::Current() const
{
    TSpeechSettings s;
    // currentRow() is -1 without a selection; that counts as voice 0.
    s.VoiceNo = qMax(0, lbVoices->currentRow());
    s.Volume = tbVolume->value();
    s.Pitch = tbPitch->value();
    s.Speed = tbSpeed->value();
    return s;
}

void TSetSpeechForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A later show, for instance after hiding, must not put the loaded values over what the user
    // has chosen since.
    if (m_shown)
        return;
    m_shown = true;
    // Keeps setCurrentRow from calling SNR_SetVoice through the signal; the engine is set once,
    // below, when the controls are filled.
    const QSignalBlocker block(lbVoices);
    lbVoices->setCurrentRow(m_loaded.VoiceNo);
    // Every value label shows its position from the start, also 0.
    for (auto [slider, label, value] : {std::tuple{tbVolume, lbVolumeValue, m_loaded.Volume},
                                        std::tuple{tbPitch, lbPitchValue, m_loaded.Pitch},
                                        std::tuple{tbSpeed, lbSpeedValue, m_loaded.Speed}}) {
        // With the signals blocked sliderChanged does not run, so the label is written by hand.
        // Without the block a slider already at 0 would not report a change to 0 either.
        const QSignalBlocker blockSlider(slider);
        slider->setValue(value);
        label->setText(QString::number(slider->value()));
    }
    SNR_SetVoice(m_loaded.VoiceNo);
    SNR_SetTempo(tbSpeed->value());
    SNR_SetPitch(tbPitch->value());
    SNR_SetVolume(tbVolume->value());
    lbVoices->setFocus();
}

void TSetSpeechForm::sliderChanged(QSlider *slider, QLabel *label, int position)
{
    // Finds the engine call by comparing slider pointers; the last branch serves tbSpeed.
    if (slider == tbVolume)
        SNR_SetVolume(position);
    else if (slider == tbPitch)
        SNR_SetPitch(position);
    else
        SNR_SetTempo(position);
    label->setText(QString::number(position));
}

void TSetSpeechForm::SayTestText()
{
    SNR_Say(this, edTestText->text());
}

bool TSetSpeechForm::event(QEvent *e)
{
    // Returning true ends the handling of the engine's notifications here; other events take the
    // normal route through QDialog.
    if (e->type() == SpeechOpenEvent || e->type() == SpeechDoneEvent || e->type() == SpeechCloseEvent)
        return true;
    return QDialog::event(e);
}

void TSetSpeechForm::accept()
{
    // Silences the test sentence before saving. If saving fails, QDialog::accept() is not reached
    // and the engine keeps the settings the controls gave it.
    SNR_Stop();
    QString error;
    if (!SaveSpeechSettings(Current(), &error)) {
        // The teacher's choice stays on screen to try again or cancel.
        ShowError(error);
        return;
    }
    QDialog::accept();
}

void TSetSpeechForm::reject()
{
    SNR_Stop();
    if (m_engineSaved)
        ApplySpeechSettings(m_engineBefore);
    QDialog::reject();
}

void ShowSpeechSettings(THelpHost &help, QWidget *parent)
{
    TSetSpeechForm form(help, parent);
    form.exec();
}
