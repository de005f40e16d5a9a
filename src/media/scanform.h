#pragma once
// "Scanner of camera": a small window that takes a picture from a scanner
// (through SANE, loaded when the window opens and let go when it closes) or
// from the computer's camera (live view and "Foto maken") and puts it on the
// clipboard, from where the pupil pastes it into the picture folder or the
// text. The scanner works on a thread of its own, so the window stays
// responsive and "Annuleren" stops a scan.
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <memory>

class QButtonGroup;
class QCamera;
class QComboBox;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QVideoWidget;
class TSane;
struct TSaneDevice;
struct TSaneScanResult;

// The message after a picture was put on the clipboard.
void SayScanDone();

// Opens the window; when a picture was taken, tells the pupil how to paste it.
void RunScanner(QWidget *parent);

class TScanForm : public QDialog
{
    Q_OBJECT
public:
    explicit TScanForm(QWidget *parent = nullptr);
    ~TScanForm() override;

    // Looks for scanners (on the scanner thread) and cameras; devicesFound
    // follows. Called by exec through showEvent, or by hand.
    void Start();
    bool Searching() const { return m_searching; }
    // Number of sources found (scanners and cameras).
    int SourceCount() const;
    // The picture taken (also on the clipboard).
    QImage Picture() const { return m_picture; }

    void btPreviewClick();
    void btScanClick();
    void btPhotoClick();

    QComboBox *cbSource = nullptr;
    QRadioButton *rbColour = nullptr, *rbGrey = nullptr;
    QComboBox *cbResolution = nullptr;
    QPushButton *btPreview = nullptr, *btScan = nullptr, *btPhoto = nullptr, *btCancel = nullptr;
    QLabel *lbPreview = nullptr;
    QLabel *lbStatus = nullptr;
    QProgressBar *pbScan = nullptr;
    QVideoWidget *vwCamera = nullptr;

Q_SIGNALS:
    void devicesFound(int count);
    void scanFinished(bool ok);

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    struct TSource
    {
        bool camera = false;
        QString id;   // SANE device name or camera id
    };
    void sourceChanged();
    void startScan(bool preview);
    void scanDone(const TSaneScanResult &r, bool preview);
    void setBusy(bool busy);
    void stopCamera();
    void showPreview(const QImage &img);

    std::unique_ptr<TSane> m_sane;
    QThreadPool m_saneThread;            // one thread: SANE is used by one at a time
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::shared_ptr<std::atomic_int> m_progress;
    QList<TSource> m_sources;
    QString m_saneError;
    bool m_started = false;
    bool m_searching = false;
    bool m_busy = false;
    QImage m_picture;
    QStackedWidget *m_stack = nullptr;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QImageCapture *m_capture = nullptr;
    QTimer *m_progressTimer = nullptr;
};
