// crateon-make-rex OUT.rx2: writes a two-second REX2 loop made the way the tests
// make theirs, for checks by hand and by script (scripts/drop-check.sh) that
// need a REX loop without a sample pack.
#include "support/RexFiles.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: crateon-make-rex OUT.rx2\n", stderr);
        return 2;
    }
    QFile out(QFile::decodeName(argv[1]));
    const QByteArray loop = TwoSecondRex2Loop();
    if (!out.open(QIODevice::WriteOnly) || out.write(loop) != loop.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
