#include <QtTest>
class StatusWindowTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(StatusWindowTest)
#include "status_window_test.moc"
