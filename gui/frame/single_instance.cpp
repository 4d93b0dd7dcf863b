#include "gui/frame/single_instance.h"

#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace qs {

namespace {

constexpr char kWindowClass[] = "QUILLSTEAD";

QString DisplaySession() {
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QStringLiteral("nodisplay");
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName(const QString& windowClass, const QString& user,
                                   const QString& display) {
    QString name = windowClass + QLatin1Char('-') + user + QLatin1Char('-') + display;
    for (QChar& c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!plain) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

QString SingleInstance::DefaultSocketPath() {
    // The runtime folder is the user's own (mode 0700); Qt falls back to a private
    // folder under the temporary folder when XDG_RUNTIME_DIR is not set.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QLatin1Char('/') +
           SocketName(QString::fromLatin1(kWindowClass), QString::number(::getuid()),
                      DisplaySession());
}

QByteArray SingleInstance::HandShake() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(kAnotherInstanceMessage) << qint32(kAnotherInstanceParameter)
        << qint32(kAnotherInstanceParameter);
    return bytes;
}

SingleInstance::Claim SingleInstance::ClaimInstance() {
    // Held while looking and listening, so that of two processes starting together one
    // listens and the other finds it.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    lock.tryLock(kConnectTimeoutMs);
    if (NotifyRunningInstance()) {
        return Claim::AnotherRuns;
    }
    Listen();
    return Claim::First;
}

bool SingleInstance::Listening() const {
    return server_ != nullptr && server_->isListening();
}

bool SingleInstance::NotifyRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(HandShake());
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Listen() {
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered on the name, so a socket file there is a crashed instance's.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        connect(timer, &QTimer::timeout, socket, &QObject::deleteLater);
        timer->start(kSilentClientTimeoutMs);
        // The hand-shake may have arrived with the connection.
        if (socket->bytesAvailable() > 0) {
            Read(socket);
        }
    }
}

void SingleInstance::Read(QLocalSocket* socket) {
    const QByteArray expected = HandShake();
    if (socket->bytesAvailable() < expected.size()) {
        return;
    }
    const QByteArray received = socket->readAll();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (received == expected) {
        Q_EMIT anotherInstance();
    }
}

}  // namespace qs
