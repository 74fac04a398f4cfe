#pragma once

#include "JSON.h"
#include "ShellModel.h"

#include <QList>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class PageModel;
class QImage;
class QQuickWindow;

// The screenshot tour: a developer mode, on only when the program is started with
// "--snapshots <folder>". It signs in by itself, drives the page models as a user's input would,
// waits until a page shows what it needs, saves PNG shots of the window into the folder and
// prints check lines on standard output. It runs as one task on the main thread; its waits and
// pauses suspend it, so the pages' own work goes on in between. Every awaited call is first held
// in a named task: GCC 12 destroys temporaries of an awaited call twice, which corrupted the heap.
class MapPickerModel;
class ShopsSetupModel;

namespace Snapshotter {

// The shot names given with "--only"; absent: every shot.
using Only = std::optional<QSet<QString>>;

// What the command line asks of the tour.
struct Start
{
    QString out;
    QString user;
    Only only;

    friend bool operator==(const Start &, const Start &) = default;
};

// Nothing when the tour is off: no "--snapshots", or nothing after it.
std::optional<Start> readArguments(const QStringList &arguments, const QString &defaultUser);
// The login name used without "--user" (a build setting; the sample server's "admin").
QString defaultUser();

// Called once the main window shows: starts the tour when the command line asks for it.
void startIfRequested(AppModel *app);
// The driver: sizes the window, signs in, reveals every page and runs one tour.
QCoro::Task<> run(QPointer<AppModel> app, QString out, QString user, Only only);

// --- the tours the driver may run ---

using FlowRun = std::function<QCoro::Task<>(std::shared_ptr<ShellModel> shell, QString out)>;
struct Flow
{
    QString name;
    FlowRun run;
};
// The flows that "FLOW" names, in the order they are compared.
const QList<Flow> &flows();

enum class Tour { Flow, UnknownFlow, Statement, Docs, Main };
struct Choice
{
    Tour tour = Tour::Main;
    QString flow;          // "FLOW"'s value (Flow, UnknownFlow)
    QString docsCustomer;  // "DOCS_CUSTOMER" (Docs)

    friend bool operator==(const Choice &, const Choice &) = default;
};
// "FLOW" (set, any value) > "STATEMENT_FLOW" (set, even empty) > non-empty "DOCS_CUSTOMER" >
// the main tour.
Choice choose(const QProcessEnvironment &env, const QList<Flow> &table);

QCoro::Task<> mainTour(std::shared_ptr<ShellModel> shell, QString out, Only only);
QCoro::Task<> docsTour(std::shared_ptr<ShellModel> shell, QString out, Only only, QString customerId);
QCoro::Task<> statementFlow(std::shared_ptr<ShellModel> shell, QString out, Only only);
QCoro::Task<> purchaseShots(std::shared_ptr<ShellModel> shell, QString out, Only only);
QCoro::Task<> flowPaging(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowNotes12(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowCamTest(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowVideos(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowCounts(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowPerformance(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowDeductions(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowRequests(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowWatch(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowShops(std::shared_ptr<ShellModel> shell, QString out);
QCoro::Task<> flowSearchMap(std::shared_ptr<ShellModel> shell, QString out);

// The paging flow's sample supplier: the one `wanted` names, else the largest "purchasedYear"
// (the first of equals).
std::optional<J> pagingSupplier(const QList<J> &suppliers, const std::optional<QString> &wanted);
// The camera test flow's first lines: the recorder addresses, a pull's ffmpeg arguments and
// the failure classifier on fixed samples.
QStringList camTestOfflineLines();
// The videos flow's last lines: three recorder addresses with their logins masked, then where
// ffmpeg is (`ffmpeg`; none: "missing").
QStringList recorderAddressLines(const std::optional<QString> &ffmpeg);
// The clip player's item as a number: -1 without a source, 2 failed, 1 ready to play, 0 not
// known yet.
int clipItemStatus(int mediaStatus, int error, bool hasSource);
// The counts flow's open counts to review: "Open" and not "Desk", most counted first (stable).
QList<J> countCandidates(const QList<J> &tasks);
// The deductions flow's line for the link panel: the first whose "action" is a text other than
// "refund", else the first line.
std::optional<J> linkLine(const QList<J> &lines);
// The deductions flow's customer files: the chosen customer, then the late one; absent ones
// left out, equal ones kept.
QStringList deductionCustomers(const std::optional<QString> &chosen, const std::optional<QString> &late);
// The price watch flow's busiest row: the most views and outside attempts together (the first
// of equals); none without rows.
std::optional<J> busiestRow(const J::Array &rows);
// The search and map flow's picker over the shops set-up page: "محل " and the sample town, the
// default centre, 80 m; its save does nothing and its close, while the page lives, closes it.
MapPickerModel *tourPicker(const std::shared_ptr<ShopsSetupModel> &page);
// The review-notes flow's down payment: 20 % of the total, to whole hundreds.
double downPaymentFor(double total);

// --- the primitives ---

// A pause of `ms` milliseconds (times `timeScale`); an interrupted pause counts as done.
QCoro::Task<> pause(int ms);
// Tests the condition at once and every 50 ms until it holds or `seconds` have passed, then
// always pauses 700 ms more. Reports nothing. The condition only reads.
QCoro::Task<> wait(double seconds, std::function<bool()> condition);
// Saves the first shown window as "<out>/<name>.png" after 400 ms and prints "saved <name>"
// once the file is written. A name outside `only` is skipped at once.
QCoro::Task<> shot(QString name, QString out, Only only);
// The same for the first open sheet of the window, cropped to it, without the pause.
QCoro::Task<> shotSheet(QString name, QString out, Only only);
// Prints "winid " and the first shown window's number, then pauses 4 s; nothing without one.
QCoro::Task<> windowLine();
// Writes `image` as "<out>/<name>.png"; prints "saved <name>" only when the file was written.
bool save(const QImage &image, const QString &name, const QString &out);
// A one-page A4 PDF holding one line: a stand-in for a customer's postal statement.
void samplePdf(const QString &path);

// Pauses and waits of the tour are this many times as long; tests shorten them.
inline double timeScale = 1.0;
// Where the tour's lines go (standard output); tests collect them.
void print(const QString &line);
inline std::function<void(const QString &)> printer;

// Doubles as check lines print them: the shortest text that reads back, ".0" after whole values.
QString real(double value);
inline QString yes(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A bracketed list of quoted texts: ["a", "b"]; a quote, a backslash or a control character
// inside a text is written with a backslash escape.
QString quotedList(const QStringList &texts);
// The characters of a text as a reader counts them (extended grapheme clusters): CR LF is one.
qsizetype graphemes(const QString &text);
// A tour variable counts as set when the environment holds its name, even with an empty value.
std::optional<QString> setting(const QProcessEnvironment &env, const QString &name);
// The tour's text for a value that may be missing or empty.
inline QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// The first word of a text split at spaces; empty when it has none.
QString firstWord(const QString &text);

// The shell's current page when it is a `T`.
template <class T>
std::shared_ptr<T> currentPage(const std::shared_ptr<ShellModel> &shell)
{
    return std::dynamic_pointer_cast<T>(shell->page());
}

// Waits (as `wait`) until the shell's current page is a `T` that is not busy and is `ready`.
template <class T>
QCoro::Task<> waitForPage(std::shared_ptr<ShellModel> shell, double seconds, std::function<bool(const T &)> ready)
{
    return wait(seconds, [shell, ready] {
        const auto p = currentPage<T>(shell);
        return p && !p->isBusy() && ready(*p);
    });
}

// The first row that is an object whose `member` (read as a number) is above zero.
std::optional<J> firstPositive(const QList<J> &rows, const QString &member);

// --- the platform layer ---

// The program's windows, the main window first. A window joins when it is made.
void addWindow(QQuickWindow *window);
// The first shown window; none when the program shows none.
QQuickWindow *tourWindow();
// Sets the content size of the window (nothing without one); `centre` puts it in the middle of
// its screen where the platform can place windows.
void resize(QQuickWindow *window, QSize size, bool centre = false);
// Keeps the system from idling the machine while the tour runs (a session-bus inhibit with the
// reason "snapshots" where one answers); held until the process ends.
void holdActivity();

} // namespace Snapshotter
