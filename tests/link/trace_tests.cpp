// The trace of the line: its words, its bound, and what it shows of real
// operations against sr5n-sim (directly and through ser2net), byte for byte
// against what the simulator logged.
#include "app/Configurator.h"
#include "app/DeviceRunner.h"
#include "app/SupportInfo.h"
#include "common/FakeNotifier.h"
#include "common/SecretText.h"
#include "common/Ser2netBridge.h"
#include "common/SimProcess.h"
#include "config/ConfigModel.h"
#include "config/FakeProtocolCatalog.h"
#include "link/Frame.h"
#include "link/LineJournal.h"
#include "link/TConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sr5n {
namespace {

TEST(LineTraceText, FramesAndVerdictsInWords)
{
    EXPECT_EQ(LineTraceText::hex(":1162;"), u"3A 31 31 36 32 3B");
    EXPECT_EQ(LineTraceText::hex(""), QString());
    EXPECT_EQ(LineTraceText::readable(QByteArray("ab\0\xFF\\;", 6)), u"ab\\x00\\xFF\\x5C;");

    const struct {
        const char *body;
        const char *words;
    } requests[] = {
        {"11", "чтение часов (11)"},
        {"1F", "чтение: протокол пары 1 (1F)"},
        {"1E0200", "запись: протокол пары 1 (1E)"},
        {"0105DE08", "чтение памяти: адрес 05DE, байт 8 (01)"},
        {"0005E01234ABCD", "запись памяти: адрес 05E0, байт 4 (00)"},
        {"7A", "команда 7A"},
        {"", "команда "},
    };
    for (const auto &request : requests)
        EXPECT_EQ(LineTraceText::request(request.body), QString::fromUtf8(request.words))
            << request.body;

    const struct {
        const char *message;
        const char *verdict;
    } answers[] = {
        {"1162", "контрольная сумма 62 верна"},
        {"1163", "неверная контрольная сумма: 63, а должна быть 62: отброшено"},
        {"11a2", "не шестнадцатеричные цифры верхнего регистра: отброшено"},
        {"1", "нет контрольной суммы: отброшено"},
        {"00", "контрольная сумма 00 верна"},
    };
    for (const auto &answer : answers)
        EXPECT_EQ(LineTraceText::checksumVerdict(answer.message), QString::fromUtf8(answer.verdict))
            << answer.message;
}

TEST(SecretText, PasswordsNeverLeaveAnAddress)
{
    const struct {
        const char *given;
        const char *shown;
    } cases[] = {
        {"postgresql://user:secret@db.local:5432/sr5n", "postgresql://user:***@db.local:5432/sr5n"},
        {"postgresql://user:se@cr/et@db/sr5n?sslmode=require",
         "postgresql://user:***@db/sr5n?sslmode=require"},
        {"postgresql://user@db/sr5n?password=secret&sslmode=require",
         "postgresql://user@db/sr5n?password=***&sslmode=require"},
        {"host=db user=u password='se cret' dbname=x", "host=db user=u password=*** dbname=x"},
        {"host=db password=secret", "host=db password=***"},
        {"rfc2217://admin:secret@127.0.0.1:4002", "rfc2217://admin:***@127.0.0.1:4002"},
        {"postgresql://user@db/sr5n", "postgresql://user@db/sr5n"},
        {"tcp://127.0.0.1:4001", "tcp://127.0.0.1:4001"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithoutPassword(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown))
            << c.given;
}

// Every line the journal adds, as it comes.
struct Lines {
    explicit Lines(LineJournal &journal)
    {
        QObject::connect(&journal, &LineJournal::lineAdded, &journal,
                         [this](quint64, const QString &line) { all << line; });
    }
    QStringList all;
};

TEST(LineJournal, KeepsTheLastOperationsWithinItsBound)
{
    LineJournal journal(LineJournal::Limits{20, 64 * 1024});
    const QByteArray frame = BuildFrame("0105DE08");
    // Many operations of a few dozen lines each: never more than 20 of them,
    // never more than the bound; the newest always kept whole.
    for (int operation = 1; operation <= 200; ++operation) {
        journal.beginOperation(QStringLiteral("Операция %1").arg(operation),
                               QStringLiteral("/dev/pts/9"));
        for (int i = 0; i < operation % 40; ++i)
            journal.record(QStringLiteral("/dev/pts/9"), LineTrace::Event::Sent, frame,
                           QStringLiteral("попытка"));
        journal.endOperation(QStringLiteral("успешно"));
        ASSERT_LE(journal.operations().size(), 20u);
        ASSERT_LE(journal.bytes(), 64 * 1024);
        ASSERT_EQ(journal.operations().back().title, QStringLiteral("Операция %1").arg(operation));
        ASSERT_EQ(journal.operations().back().lines.size(), operation % 40 + 2);
    }
    qint64 sum = 0;
    for (const LineJournal::Operation &operation : journal.operations())
        sum += operation.bytes;
    EXPECT_EQ(sum, journal.bytes()) << "the count follows what is kept";

    // One operation that alone outgrows the bound loses its first lines,
    // says how many, and keeps its header and its newest lines.
    journal.beginOperation(QStringLiteral("Длинная"), QStringLiteral("/dev/pts/9"));
    for (int i = 0; i < 5000; ++i)
        journal.record(QStringLiteral("/dev/pts/9"), LineTrace::Event::Note, {},
                       QStringLiteral("строка %1").arg(i));
    ASSERT_LE(journal.bytes(), 64 * 1024);
    ASSERT_EQ(journal.operations().size(), 1u);
    const LineJournal::Operation &last = journal.operations().back();
    EXPECT_TRUE(last.lines.at(0).startsWith(QStringLiteral("=== Длинная")));
    EXPECT_TRUE(last.lines.at(1).contains(QStringLiteral("не сохранены")))
        << last.lines.at(1).toStdString();
    EXPECT_TRUE(last.lines.at(1).contains(QString::number(last.droppedLines)));
    EXPECT_TRUE(last.lines.constLast().endsWith(QStringLiteral("строка 4999")));
    EXPECT_EQ(last.lines.size() - 2 + last.droppedLines, 5000);
}

TEST(LineJournal, APortsPasswordNeverReachesTheTrace)
{
    LineJournal journal;
    Lines lines(journal);
    test::FakeNotifier notifier;
    Configurator app(QCoreApplication::applicationDirPath(), test::ShortLinkTimings());
    app.setNotifier(notifier);
    app.disableCatalog();
    app.connection().setTrace(&journal);
    DeviceRunner runner(app);
    runner.setRemembersPort(false);
    // A loopback port nothing listens on: the opening fails and says so.
    const QString port =
        QStringLiteral("rfc2217://admin:s3cr3t@127.0.0.1:%1").arg(test::FreeLoopbackPort());
    EXPECT_FALSE(runner.readClock(port));
    ASSERT_FALSE(lines.all.isEmpty());
    EXPECT_TRUE(journal.text().contains(QStringLiteral("НЕ ОТКРЫТ")))
        << journal.text().toStdString();
    EXPECT_TRUE(journal.text().contains(QStringLiteral("admin:***@127.0.0.1")));
    EXPECT_FALSE(journal.text().contains(QStringLiteral("s3cr3t"))) << journal.text().toStdString();
    for (const QString &line : lines.all)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cr3t")));
    app.connection().setTrace(nullptr);
}

TEST(SupportInfo, SaysTheCatalogueKindWithoutItsPassword)
{
    SupportInfo info;
    info.ports = {PortChoice{QStringLiteral("ttyUSB0"),
                             QStringLiteral("ttyUSB0 — FT232R USB UART, FTDI"),
                             QStringLiteral("/dev/ttyUSB0\nFT232R USB UART"), true, true}};
    info.portField = QStringLiteral("ttyUSB0");
    info.catalogServer = QStringLiteral("postgresql://engineer:Pa55word@db.example:5432/sr5n");
    info.localCatalogPath = QStringLiteral("/home/u/.local/share/sr5n-configurator/catalog.sqlite");
    info.traces = QStringLiteral("=== Чтение · порт rfc2217://a:Pa55word@box:1 ===\n");
    const QString text = info.text();
    EXPECT_FALSE(text.contains(QStringLiteral("Pa55word"))) << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("сервер PostgreSQL postgresql://engineer:***@db.example:5432/sr5n")))
        << text.toStdString();
    for (const char *part :
         {"версия " SR5N_VERSION, "Qt: ", "Система: ", "ttyUSB0 — FT232R USB UART, FTDI",
          "      /dev/ttyUSB0", "Журнал обмена:", "=== Чтение"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();

    info.catalogServer.clear();
    EXPECT_TRUE(info.text().contains(QStringLiteral("локальный, файл SQLite /home/u/")));
}

// --- Against the simulator -------------------------------------------------

// The byte blocks of one direction in a sr5n-sim --log: "<" came in, ">" went out.
QByteArray simLogged(const QString &path, char direction)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray bytes;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.size() > 2 && line.at(0) == direction)
            bytes += QByteArray::fromHex(line.mid(2));
    }
    return bytes;
}

// The bytes of every trace line of `label` ("→" sent, "←" received), joined.
QByteArray traced(const QStringList &lines, const QString &label)
{
    static const QRegularExpression pattern(QStringLiteral("\\[([0-9A-F ]*)\\]"));
    const QRegularExpression event(QStringLiteral("^ *[0-9.]+ мс  \\S+  %1  ").arg(label));
    QByteArray bytes;
    for (const QString &line : lines) {
        if (!event.match(line).hasMatch())
            continue;
        // The last bracketed hexadecimal run of the line is its bytes.
        QRegularExpressionMatchIterator it = pattern.globalMatch(line);
        QString hex;
        while (it.hasNext())
            hex = it.next().captured(1);
        bytes += QByteArray::fromHex(hex.remove(u' ').toLatin1());
    }
    return bytes;
}

QStringList linesWith(const QStringList &lines, const QString &part)
{
    QStringList found;
    for (const QString &line : lines)
        if (line.contains(part))
            found << line;
    return found;
}

struct Case {
    const char *name;
    bool write;
    // When the late answer is let out: a memory read's comes with the next
    // read and is dropped as an answer to another address; a write's last
    // request is followed by none, so its answer never comes.
    const char *late;
};

class TraceAgainstSimulator : public ::testing::TestWithParam<Case>
{
};

// A whole read, and a whole write, each with a late answer, a bad checksum
// and a busy answer on its way: the trace names each retry with its reason,
// and its frames are byte for byte what the simulator logged on its side.
TEST_P(TraceAgainstSimulator, NamesEachRetryAndMatchesTheSimulatorsBytes)
{
    QTemporaryDir folder;
    const QString simLog = folder.filePath(QStringLiteral("sim.log"));
    test::SimProcess sim({QStringLiteral("--quiet"), QStringLiteral("--log"), simLog,
                          QStringLiteral("--late"), QString::fromLatin1(GetParam().late),
                          QStringLiteral("--bad-checksum"), QStringLiteral("30"),
                          QStringLiteral("--busy"), QStringLiteral("40")});
    ASSERT_TRUE(sim.started());
    LineJournal journal;
    Lines lines(journal);
    test::FakeNotifier notifier;
    Configurator app(QCoreApplication::applicationDirPath(), test::ShortLinkTimings());
    app.setNotifier(notifier);
    app.disableCatalog();
    test::FakeProtocolCatalog catalog(app.config());
    catalog.add(QStringLiteral("Contact ID"),
                QStringLiteral("02000004FF1F00000000000000000000050528"));
    app.setProtocolCatalog(&catalog);
    app.connection().setTrace(&journal);
    DeviceRunner runner(app);
    runner.setRemembersPort(false);
    runner.setShowsNotices(false);
    if (GetParam().write) {
        // What is written is what a device holds: read first, untraced, elsewhere.
        app.connection().setTrace(nullptr);
        test::SimProcess other({QStringLiteral("--quiet")});
        ASSERT_TRUE(runner.readConfiguration(other.path()));
        app.connection().setTrace(&journal);
    }

    const Expected<void> done = GetParam().write ? runner.writeConfiguration(sim.path())
                                                 : runner.readConfiguration(sim.path());
    app.connection().setTrace(nullptr);
    ASSERT_TRUE(done) << done.reason().toStdString();
    EXPECT_EQ(notifier.errors, QStringList());
    sim.finish();

    // One operation, its port's settings, its outcome.
    ASSERT_EQ(journal.operations().size(), 1u);
    const QStringList &kept = journal.operations().front().lines;
    EXPECT_EQ(kept, lines.all) << "the journal keeps what it told";
    EXPECT_TRUE(kept.constFirst().startsWith(
        GetParam().write ? QStringLiteral("=== Запись данных в коммуникатор · порт ")
                         : QStringLiteral("=== Чтение данных с коммуникатора · порт ")));
    EXPECT_TRUE(kept.constFirst().contains(QStringLiteral(" · начало 20")));
    ASSERT_FALSE(linesWith(kept, QStringLiteral("ОТКРЫТ  последовательный порт")).isEmpty());
    EXPECT_TRUE(linesWith(kept, QStringLiteral("ОТКРЫТ"))
                    .constFirst()
                    .contains(QStringLiteral(
                        "115200 бит/с, 8N1, без управления потоком, DTR и RTS выключены")));
    EXPECT_EQ(linesWith(kept, QStringLiteral("  ЗАКРЫТ")).size(), 1);
    EXPECT_TRUE(kept.constLast().contains(QStringLiteral("ИТОГ  успешно")))
        << kept.constLast().toStdString();

    // Each retry with its reason: the late answer is a time-out, then the
    // bad checksum, then the busy device.
    const QStringList retries = linesWith(kept, QStringLiteral("  ПОВТОР  "));
    const QString all = retries.join(u'\n');
    EXPECT_EQ(linesWith(retries, QStringLiteral("попытка 2 из 7: нет ответа за 400 мс")).size(), 1)
        << all.toStdString();
    EXPECT_EQ(
        linesWith(retries, QStringLiteral("попытка 2 из 7: неверная контрольная сумма")).size(), 1)
        << all.toStdString();
    EXPECT_EQ(linesWith(retries, QStringLiteral("не принят: коммуникатор занят")).size(), 1)
        << all.toStdString();
    EXPECT_EQ(linesWith(kept, QStringLiteral("ТАЙМ-АУТ  нет ответа за 400 мс")).size(), 1);
    EXPECT_EQ(linesWith(kept, QStringLiteral(": коммуникатор занят, пауза 20 мс")).size(), 1);
    EXPECT_EQ(linesWith(kept, QStringLiteral("неверная контрольная сумма")).size(), 2)
        << "the answer and the retry it caused";
    EXPECT_EQ(linesWith(kept, QStringLiteral("опоздавший ответ на прежний запрос")).size(),
              GetParam().write ? 0 : 1);

    // The frames as they went and the bytes as they came, byte for byte.
    const QByteArray sent = traced(kept, QStringLiteral("→"));
    const QByteArray received = traced(kept, QStringLiteral("←"));
    EXPECT_GT(sent.size(), 858 * 6);
    EXPECT_EQ(sent, simLogged(simLog, '<'));
    EXPECT_EQ(received, simLogged(simLog, '>'));
    // Every frame sent is a frame, its command in words.
    for (const QString &line : linesWith(kept, QStringLiteral("  →  :"))) {
        EXPECT_TRUE(line.contains(
            QRegularExpression(QStringLiteral("\\(([0-9A-F]{2})\\), попытка [1-7] из 7$"))))
            << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ReadAndWrite, TraceAgainstSimulator,
                         // 858 requests, one more for the bad checksum and one for the busy answer.
                         ::testing::Values(Case{"Read", false, "20"}, Case{"Write", true, "860"}),
                         [](const auto &param) { return std::string(param.param.name); });

// Through a real serial server speaking RFC 2217: the trace says what the
// server reported it set, and the terminal behind it got the bytes traced.
TEST(TraceThroughSer2net, ShowsTheSettingsTheServerReported)
{
    QTemporaryDir folder;
    const QString simLog = folder.filePath(QStringLiteral("sim.log"));
    test::SimProcess sim({QStringLiteral("--quiet"), QStringLiteral("--log"), simLog});
    ASSERT_TRUE(sim.started());
    test::Ser2netBridge bridge(sim.path());
    ASSERT_TRUE(bridge.started()) << bridge.log().toStdString();
    LineJournal journal;
    test::FakeNotifier notifier;
    LinkTimings timings = test::ShortLinkTimings();
    timings.portCloseDelayMs = 100;
    Configurator app(QCoreApplication::applicationDirPath(), timings);
    app.setNotifier(notifier);
    app.disableCatalog();
    app.connection().setTrace(&journal);
    DeviceRunner runner(app);
    runner.setRemembersPort(false);
    const Expected<QTime> time = runner.readClock(bridge.rfc2217Name());
    app.connection().setTrace(nullptr);
    ASSERT_TRUE(time) << time.reason().toStdString();
    sim.finish();

    const QStringList &kept = journal.operations().front().lines;
    const QStringList opened = linesWith(kept, QStringLiteral("  ОТКРЫТ  "));
    ASSERT_EQ(opened.size(), 1) << journal.text().toStdString();
    EXPECT_TRUE(
        opened.constFirst().contains(QStringLiteral("RFC 2217: запрошено 115200 бит/с, 8N1")));
    EXPECT_TRUE(opened.constFirst().contains(
        QStringLiteral("сервер сообщил: 115200 бит/с, 8N1, без управления потоком")))
        << opened.constFirst().toStdString();
    EXPECT_TRUE(opened.constFirst().contains(
        QStringLiteral("(127.0.0.1, порт %1)").arg(bridge.rfc2217Port())));
    EXPECT_EQ(traced(kept, QStringLiteral("→")), simLogged(simLog, '<'));
    EXPECT_EQ(traced(kept, QStringLiteral("←")), simLogged(simLog, '>'));
    EXPECT_TRUE(kept.constLast().contains(QStringLiteral("ИТОГ  успешно")));
}

} // namespace
} // namespace sr5n
