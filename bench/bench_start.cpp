// Start-up: the program to its first frame on the sign-in page, against a bare Qt Quick window
// of the same size, run in turns so that both see the same load on the machine. Prints each
// pair and the median of the pair ratios; it never fails on a number.
//
//     bench_start <teravo> <bare_window> [pairs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from the start of `program` to its "first-frame" line; -1 when it never came.
double firstFrameMs(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    double ms = -1;
    QByteArray out;
    while (t.elapsed() < 20000 && ms < 0) {
        if (!p.waitForReadyRead(20000 - int(t.elapsed())))
            break;
        out += p.readAllStandardOutput();
        if (out.contains("first-frame"))
            ms = double(t.nsecsElapsed()) / 1e6;
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
    return ms;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_start <teravo> <bare_window> [pairs]\n");
        return 2;
    }
    const int pairs = args.size() > 3 ? std::max(1, args[3].toInt()) : 15;
    // The program's settings and window frame go to a folder of the run, never the user's.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));

    // One run of each first, untimed: the page cache, the QML disk cache and the font cache.
    firstFrameMs(args[1], {QStringLiteral("--first-frame")}, env);
    firstFrameMs(args[2], {}, env);

    std::vector<double> program, bare, ratios;
    for (int i = 0; i < pairs; ++i) {
        const double b = firstFrameMs(args[2], {}, env);
        const double t = firstFrameMs(args[1], {QStringLiteral("--first-frame")}, env);
        if (t < 0 || b <= 0) {
            std::printf("start pair %2d: no first frame (program %.1f ms, bare %.1f ms)\n", i + 1, t, b);
            continue;
        }
        program.push_back(t);
        bare.push_back(b);
        ratios.push_back(t / b);
        std::printf("start pair %2d: program %7.1f ms  bare %7.1f ms  ratio %.2f\n", i + 1, t, b, t / b);
    }
    std::printf("start: program median %.1f ms, bare median %.1f ms, median ratio %.2f (aim <= 1.50) over %zu pairs\n",
                median(program), median(bare), median(ratios), ratios.size());
    return 0;
}
