// download-keys: makes the publisher's signing key pair. The secret key is kept sealed in the
// current user's secret store, where the publisher finds it; the public key is printed for the
// workstations' machine settings ([Software\Fennrow\UpDate] PublicKey=...).
#include "updater/signing.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString publicKey = Signing::MakeKeyPair();
    if (publicKey.isEmpty()) {
        std::fprintf(stderr, "download-keys: the signing key could not be stored\n");
        return 1;
    }
    std::printf("[Software\\Fennrow\\UpDate]\nPublicKey=%s\n", publicKey.toLatin1().constData());
    return 0;
}
