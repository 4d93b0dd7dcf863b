// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <string>

#include "platform/private_folder.h"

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

// Whether the process at the other end of a connected local socket runs as this user, by
// the credentials the kernel recorded when it connected or listened.
bool PeerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

// What is wrong with a folder that failed the check, in words for the user.
QString FolderFault(const PrivateFolderOutcome& outcome) {
    switch (outcome.state) {
        case PrivateFolderState::NotAFolder:
            return QStringLiteral("is not a folder");
        case PrivateFolderState::ALink:
            return QStringLiteral("is a symbolic link");
        case PrivateFolderState::NotOwned:
            return QStringLiteral("belongs to another user");
        case PrivateFolderState::OpenToOthers:
            return QStringLiteral("can be reached by other users (mode %1)")
                .arg(outcome.mode, 4, 8, QLatin1Char('0'));
        case PrivateFolderState::Ready:
        case PrivateFolderState::Missing:
        case PrivateFolderState::CannotCreate:
            break;
    }
    std::string reason;
    if (!SystemErrorText(outcome.error, reason)) {
        reason = "System Error " + std::to_string(outcome.error);
    }
    return QStringLiteral("could not be made: ") + QString::fromStdString(reason).trimmed();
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

SingleInstance::Location SingleInstance::DefaultLocation() {
    const QString name = SocketName(QString::fromLatin1(kWindowClass), QString::number(::getuid()),
                                    DisplaySession());
    // A runtime folder that is not the user's own (su keeps the caller's) is passed over.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && CheckPrivateFolder(QFile::encodeName(runtime).toStdString()).state ==
                                  PrivateFolderState::Ready) {
        return {runtime + QLatin1Char('/') + name, {}};
    }
    const QString folder =
        QDir::tempPath() + QStringLiteral("/quillstead-") + QString::number(::geteuid());
    const PrivateFolderOutcome outcome = MakePrivateFolder(QFile::encodeName(folder).toStdString());
    if (outcome.state == PrivateFolderState::Ready) {
        return {folder + QLatin1Char('/') + name, {}};
    }
    return {{},
            QStringLiteral("Quillstead cannot make sure that it runs only once: the folder %1 "
                           "%2.\nA further start of Quillstead is not refused while this one "
                           "runs.")
                .arg(folder, FolderFault(outcome))};
}

QByteArray SingleInstance::HandShake() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(kAnotherInstanceMessage) << qint32(kAnotherInstanceParameter)
        << qint32(kAnotherInstanceParameter);
    return bytes;
}

SingleInstance::Claim SingleInstance::ClaimInstance() {
    if (socketPath_.isEmpty()) {
        return Claim::First;
    }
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
    // Another user's listener is no instance of ours, and hears nothing of this start.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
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
    // No instance of this user answered on the name, so a socket file there is a crashed
    // instance's, or another user's that has no place in this user's folder.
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
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
