#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Taveno 3"));
    QApplication::setOrganizationName(QStringLiteral("Kwintor"));
    return 0;
}
