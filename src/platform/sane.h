#pragma once
// Scanning through SANE, the scanner library of Linux and other free
// systems. The library is loaded by name when Load is called and let go by
// Unload (or the destructor), so nothing of it stays in the program between
// two scans. One object is used by one thread at a time; the calls block
// while the scanner works, so callers run them off the UI thread.
#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

struct TSaneDevice
{
    QString name;     // what Scan takes ("test:0", "genesys:libusb:001:004")
    QString vendor;
    QString model;
    QString type;
    // "vendor model" for the device list.
    QString Label() const;
};

struct TSaneScanResult
{
    QImage image;       // empty on failure or cancel
    bool cancelled = false;
    int status = 0;     // the library's status code of the failure
    QString errorText;  // a Dutch reason on failure
};

class TSane
{
public:
    TSane();
    ~TSane();
    TSane(const TSane &) = delete;
    TSane &operator=(const TSane &) = delete;

    // Loads the library and starts it; false with a Dutch reason when there
    // is no SANE on this computer.
    bool Load(QString *errorText);
    void Unload();
    bool IsLoaded() const;

    // The scanners the library finds (local and on the network).
    QList<TSaneDevice> Devices(QString *errorText);

    // Scans one page. colour: colour or grey; dpi: the resolution asked
    // (the nearest the scanner offers is used); preview: the scanner's quick
    // preview. cancel stops the scan from another thread; progress gets 0 to
    // 100 when the scanner tells the picture's height.
    TSaneScanResult Scan(const QString &device, bool colour, int dpi, bool preview,
                         const std::atomic_bool *cancel = nullptr,
                         const std::function<void(int)> &progress = {});

    // The library's entry points (defined in the implementation).
    struct TApi;

private:
    TApi *m_api = nullptr;
};
