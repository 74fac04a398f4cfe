#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A fake ffmpeg that follows a plan, one line per call (tests/support/plan_ffmpeg.sh). A test
// that uses it defines TERAVO_SOURCE_DIR.
struct PlanFfmpeg
{
    QTemporaryDir dir;
    QString path;

    explicit PlanFfmpeg(const QStringList &plan)
    {
        QFile f(dir.filePath(QStringLiteral("plan")));
        if (f.open(QIODevice::WriteOnly))
            f.write(plan.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.close();
        path = dir.filePath(QStringLiteral("ffmpeg"));
        QFile::copy(QStringLiteral(TERAVO_SOURCE_DIR "/tests/support/plan_ffmpeg.sh"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The arguments of each call made so far, a line each.
    QStringList calls() const
    {
        QFile f(dir.filePath(QStringLiteral("calls")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Lets a call held by a "prog" step of the plan go on.
    void go() const
    {
        QFile f(dir.filePath(QStringLiteral("go")));
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
};
