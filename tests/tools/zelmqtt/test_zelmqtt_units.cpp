// zelmqtt's pieces without a broker: the back-off, the state file, the options and the messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include "part_samples.h"
#include "temp_folder.h"
#include "zelmqtt_backoff.h"
#include "zelmqtt_cause.h"
#include "zelmqtt_options.h"
#include "zelmqtt_payload.h"
#include "zelmqtt_settings.h"
#include "zelmqtt_state.h"

namespace zelmqtt {
namespace {

QString tempPath(const zeltest::TempFolder &folder, const char *name) {
    return QString::fromStdString(folder.path()) + QLatin1Char('/') + QString::fromLatin1(name);
}

void writeText(const QString &file, const QByteArray &text) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
}

TEST(ZelmqttBackoff, DoublesFromOneSecondAndStopsAtAMinute) {
    EXPECT_EQ(reconnectDelayMs(0), 0);
    EXPECT_EQ(reconnectDelayMs(1), 1000);
    EXPECT_EQ(reconnectDelayMs(2), 2000);
    EXPECT_EQ(reconnectDelayMs(6), 32000);
    EXPECT_EQ(reconnectDelayMs(7), 60000);
    EXPECT_EQ(reconnectDelayMs(1000000), 60000);
}

TEST(ZelmqttState, KeepsTheHistoryAndItsLastAcknowledgedPart) {
    zeltest::TempFolder folder;
    const QString file = tempPath(folder, "sub/state");
    EXPECT_FALSE(readPublishState(file));
    EXPECT_EQ(firstToPublish(std::nullopt, QStringLiteral("u1")), 1);

    QString error;
    ASSERT_TRUE(writePublishState(file, {QStringLiteral("u1"), 41}, &error)) << error.toStdString();
    const auto state = readPublishState(file);
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, (PublishState{QStringLiteral("u1"), 41}));
    EXPECT_EQ(firstToPublish(state, QStringLiteral("u1")), 42);
    // A new history file starts from its first part.
    EXPECT_EQ(firstToPublish(state, QStringLiteral("u2")), 1);
    // No temporary file left beside it.
    EXPECT_EQ(QDir(tempPath(folder, "sub")).entryList(QDir::Files).size(), 1);
}

// The mode bits of a file or folder.
unsigned modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(ZelmqttState, IsTheUsersAloneAndSoIsTheFolderMadeForIt) {
    zeltest::TempFolder folder;
    QString error;
    const QString made = tempPath(folder, "made/deeper/state");
    ASSERT_TRUE(writePublishState(made, {QStringLiteral("u1"), 1}, &error)) << error.toStdString();
    EXPECT_EQ(modeOf(made), 0600u);
    EXPECT_EQ(modeOf(tempPath(folder, "made/deeper")), 0700u);
    EXPECT_EQ(modeOf(tempPath(folder, "made")), 0700u);
    // A folder that is there is the owner's to set up: left as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(tempPath(folder, "made")).constData(), 0755), 0);
    const QString beside = tempPath(folder, "made/state");
    ASSERT_TRUE(writePublishState(beside, {QStringLiteral("u1"), 2}, &error));
    EXPECT_EQ(modeOf(beside), 0600u);
    EXPECT_EQ(modeOf(tempPath(folder, "made")), 0755u);
}

TEST(ZelmqttState, ADamagedStateStartsFromTheFirstPart) {
    zeltest::TempFolder folder;
    const QString file = tempPath(folder, "state");
    for (const QByteArray &text : {QByteArray("{\"db\":\"u1\""),
                                   QByteArray("{\"db\":\"u1\","
                                              "\"last_acked\":-3}"),
                                   QByteArray("{\"db\":7,\"last_acked\":3}"), QByteArray("")}) {
        writeText(file, text);
        EXPECT_FALSE(readPublishState(file)) << text.constData();
    }
}

ParsedOptions parse(const QStringList &args, const QString &config = QString()) {
    return parseZelmqttOptions(args, config.isEmpty() ? QStringLiteral("/nonexistent") : config);
}

TEST(ZelmqttOptions, TheCommandLineWinsOverTheFileAndDefaultsFillTheRest) {
    zeltest::TempFolder folder;
    const QString config = tempPath(folder, "zelmqtt.conf");
    writeText(config, "broker=ssl://plant:8883\nprefix=plant1\nstation=Gauge 7\nlive=true\n");
    const ParsedOptions fromFile = parse({}, config);
    ASSERT_TRUE(fromFile.ok()) << fromFile.error.toStdString();
    EXPECT_EQ(fromFile.options.broker, QStringLiteral("ssl://plant:8883"));
    EXPECT_EQ(fromFile.options.prefix, QStringLiteral("plant1"));
    EXPECT_EQ(fromFile.options.station, QStringLiteral("Gauge 7"));
    EXPECT_TRUE(fromFile.options.live);

    const ParsedOptions both = parse({QStringLiteral("--config"), config,
                                      QStringLiteral("--prefix=zel8b"), QStringLiteral("--check")},
                                     QStringLiteral("/nonexistent"));
    ASSERT_TRUE(both.ok()) << both.error.toStdString();
    EXPECT_EQ(both.options.prefix, QStringLiteral("zel8b"));
    EXPECT_EQ(both.options.broker, QStringLiteral("ssl://plant:8883"));
    EXPECT_TRUE(both.options.check);

    const ParsedOptions none = parse({});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.options.broker, QStringLiteral("tcp://localhost:1883"));
    EXPECT_EQ(none.options.prefix, QStringLiteral("zel8"));
    EXPECT_FALSE(none.options.live);
    EXPECT_TRUE(parse({QStringLiteral("--help")}).options.help);
}

TEST(ZelmqttOptions, RefusesWhatCannotBeUsed) {
    const auto refused = [](const QStringList &args) {
        const ParsedOptions parsed = parse(args);
        return !parsed.ok();
    };
    for (const char *level : {"a+b", "a#", "x/y", "", "tab\there", "nl\n"}) {
        EXPECT_TRUE(refused({QStringLiteral("--prefix"), QString::fromLatin1(level)})) << level;
        EXPECT_TRUE(refused({QStringLiteral("--station"), QString::fromLatin1(level)})) << level;
    }
    EXPECT_FALSE(refused({QStringLiteral("--station"), QStringLiteral("Gauge 2 (line A)")}));
    EXPECT_TRUE(refused({QStringLiteral("--broker"), QStringLiteral("http://x:1883")}));
    EXPECT_TRUE(refused({QStringLiteral("--brokr"), QStringLiteral("tcp://x:1883")}));
    EXPECT_TRUE(refused({QStringLiteral("--broker")}));
    EXPECT_TRUE(refused({QStringLiteral("stray")}));
    EXPECT_TRUE(refused({QStringLiteral("--cert-file"), QStringLiteral("c.pem")}));
    EXPECT_TRUE(refused({QStringLiteral("--config"), QStringLiteral("/nonexistent/zelmqtt.conf")}));

    zeltest::TempFolder folder;
    const QString config = tempPath(folder, "bad.conf");
    writeText(config, "brokr=tcp://x:1883\n");
    EXPECT_FALSE(parse({}, config).ok());
    writeText(config, "live=maybe\n");
    EXPECT_FALSE(parse({}, config).ok());
}

TEST(ZelmqttOptions, WaitingForTheHistoryIsAFlagOnTheLineAndInTheFile) {
    EXPECT_FALSE(parse({}).options.waitForDb);
    EXPECT_TRUE(parse({QStringLiteral("--wait-for-db")}).options.waitForDb);
    zeltest::TempFolder folder;
    const QString config = tempPath(folder, "zelmqtt.conf");
    writeText(config, "wait-for-db=yes\n");
    EXPECT_TRUE(parse({}, config).options.waitForDb);
    writeText(config, "wait-for-db=later\n");
    EXPECT_FALSE(parse({}, config).ok());
}

// The broker's address: each form --broker takes, and each it refuses.
struct AddressCase {
    const char *uri;
    const char *host;  // nullptr: refused
    int port;
    bool tls;
};

void PrintTo(const AddressCase &c, std::ostream *os) {
    *os << c.uri;
}

class BrokerAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BrokerAddressTest, IsReadOrRefused) {
    const AddressCase &c = GetParam();
    QString error;
    const std::optional<BrokerAddress> address = parseBrokerUri(QString::fromLatin1(c.uri), &error);
    const ParsedOptions parsed = parse({QStringLiteral("--broker"), QString::fromLatin1(c.uri)});
    if (c.host == nullptr) {
        EXPECT_FALSE(address);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(parsed.error, error) << "a bad argument";
        return;
    }
    ASSERT_TRUE(address) << error.toStdString();
    EXPECT_EQ(address->host, QString::fromLatin1(c.host));
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->tls, c.tls);
    EXPECT_TRUE(parsed.ok());
}

INSTANTIATE_TEST_SUITE_P(ZelmqttOptions, BrokerAddressTest,
                         ::testing::Values(AddressCase{"tcp://plant:1883", "plant", 1883, false},
                                           AddressCase{"ssl://plant", "plant", 8883, true},
                                           AddressCase{"tcp://10.0.0.7", "10.0.0.7", 1883, false},
                                           AddressCase{"tcp://h:1", "h", 1, false},
                                           AddressCase{"tcp://h:65535", "h", 65535, false},
                                           AddressCase{"ssl://[::1]:8884", "::1", 8884, true},
                                           AddressCase{"tcp://h:0", nullptr, 0, false},
                                           AddressCase{"tcp://h:65536", nullptr, 0, false},
                                           AddressCase{"tcp://h:-1", nullptr, 0, false},
                                           AddressCase{"tcp://h:18x3", nullptr, 0, false},
                                           AddressCase{"tcp://h:0000001883", nullptr, 0, false},
                                           AddressCase{"tcp://h:", nullptr, 0, false},
                                           AddressCase{"tcp://:1883", nullptr, 0, false},
                                           AddressCase{"tcp://[::1:1883", nullptr, 0, false},
                                           AddressCase{"mqtt://h:1883", nullptr, 0, false}));

// The settings as the publisher resolves them, with `options` over the defaults.
struct Resolved {
    bool ok = false;
    QString error;
    Settings settings;
};
Resolved resolve(Options options) {
    options.station = QStringLiteral("G1");
    Resolved r;
    r.ok = resolveSettings(options, &r.settings, &r.error);
    return r;
}

TEST(ZelmqttSettings, ASecretOthersMayReadIsRefusedAsSshRefusesAKey) {
    zeltest::TempFolder folder;
    const QString password = tempPath(folder, "password");
    const QString key = tempPath(folder, "station.key");
    writeText(password, "secret\n");
    writeText(key, "-----BEGIN PRIVATE KEY-----\n");
    const auto mode = [](const QString &file, mode_t bits) {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), bits), 0);
    };
    Options withPassword;
    withPassword.user = QStringLiteral("gauge2");
    withPassword.passwordFile = password;
    Options withKey;
    withKey.certFile = password;  // any readable file: only the key is a secret
    withKey.keyFile = key;
    for (const mode_t open : {0644, 0640, 0604}) {
        mode(password, open);
        mode(key, open);
        for (const Options &options : {withPassword, withKey}) {
            const Resolved r = resolve(options);
            EXPECT_FALSE(r.ok) << std::oct << open;
            EXPECT_TRUE(
                r.error.endsWith(QStringLiteral(" is readable by other users; chmod 600 it")))
                << r.error.toStdString();
        }
    }
    mode(password, 0600);
    mode(key, 0400);
    const Resolved fine = resolve(withPassword);
    EXPECT_TRUE(fine.ok) << fine.error.toStdString();
    EXPECT_EQ(fine.settings.password, QStringLiteral("secret"));
    EXPECT_TRUE(resolve(withKey).ok);
}

TEST(ZelmqttSettings, AMissingDbIsRefusedUnlessWaitedForAndAPlainPasswordIsWarnedOf) {
    zeltest::TempFolder folder;
    Options named;
    named.db = tempPath(folder, "parts.db");
    EXPECT_EQ(missingHistory(resolve(named).settings),
              QStringLiteral("no parts history at ") + named.db);
    named.waitForDb = true;
    EXPECT_TRUE(missingHistory(resolve(named).settings).isEmpty());
    // The default history is zelapp's to make: waited for.
    EXPECT_TRUE(missingHistory(resolve(Options{}).settings).isEmpty());

    const QString password = tempPath(folder, "password");
    writeText(password, "secret\n");
    ASSERT_EQ(::chmod(QFile::encodeName(password).constData(), 0600), 0);
    Options plain;
    plain.user = QStringLiteral("gauge2");
    plain.passwordFile = password;
    EXPECT_EQ(startWarnings(resolve(plain).settings).size(), 1);
    plain.broker = QStringLiteral("ssl://plant:8883");
    EXPECT_TRUE(startWarnings(resolve(plain).settings).isEmpty());
}

QJsonObject json(const QByteArray &payload) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << payload.constData();
    return document.object();
}

zelapp::StoredPart storedPart() {
    zelapp::StoredPart part;
    part.id = 17;
    part.time = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 1, 234), Qt::OffsetFromUTC, 3600);
    part.setupFile = QStringLiteral("/setups/shaft.zel");
    part.revision = 2;
    part.number = QStringLiteral("A-100");
    part.description = QStringLiteral("Shaft \"B\"\t2");
    part.serial = 5;
    part.verdict = QStringLiteral("R+");
    part.completed = true;
    part.values = {{1, double(0.0012f), QStringLiteral("G"), {}},
                   {3, std::nullopt, QStringLiteral("NV"), QStringLiteral("range end T3")},
                   {9, double(0.01f), QStringLiteral("R+"), {}}};
    return part;
}

std::vector<zelapp::RevisionCharacteristic> revision() {
    zelapp::RevisionCharacteristic one;
    one.channel = 1;
    one.description = QStringLiteral("Bore 1");
    one.decimals = 4;
    one.units = QStringLiteral("mm");
    one.limits = {-0.02f, -0.01f, 0.01f, 0.02f};
    zelapp::RevisionCharacteristic three = one;
    three.channel = 3;
    return {one, three};  // channel 9 unknown to the revision
}

TEST(ZelmqttPayload, APartCarriesEveryKeyWithShortestNumbers) {
    const QByteArray payload =
        partPayload(storedPart(), revision(), QStringLiteral("uuid-1"), QStringLiteral("Gauge 2"));
    // Singles come out as their shortest texts, never as the double they widen to.
    EXPECT_TRUE(payload.contains("\"value\":0.0012,")) << payload.constData();
    EXPECT_TRUE(
        payload.contains("\"lo_tol\":-0.02,\"lo_appr\":-0.01,\"hi_appr\":0.01,"
                         "\"hi_tol\":0.02"))
        << payload.constData();
    EXPECT_TRUE(payload.startsWith("{\"id\":17,\"db\":\"uuid-1\",\"station\":\"Gauge 2\""));

    const QJsonObject part = json(payload);
    EXPECT_EQ(part.value(u"time").toString(), QStringLiteral("2026-03-04T10:00:01.234+01:00"));
    EXPECT_EQ(part.value(u"setup").toString(), QStringLiteral("/setups/shaft.zel"));
    EXPECT_EQ(part.value(u"part_number").toString(), QStringLiteral("A-100"));
    EXPECT_EQ(part.value(u"description").toString(), QStringLiteral("Shaft \"B\"\t2"));
    EXPECT_EQ(part.value(u"serial").toInt(), 5);
    EXPECT_TRUE(part.value(u"part_id").isNull());
    EXPECT_EQ(part.value(u"verdict").toString(), QStringLiteral("R+"));
    EXPECT_EQ(part.value(u"reason").toString(), QString());
    EXPECT_TRUE(part.value(u"completed").toBool());
    EXPECT_EQ(part.keys().size(), 13);

    const QJsonArray characteristics = part.value(u"characteristics").toArray();
    ASSERT_EQ(characteristics.size(), 3);
    const QJsonObject first = characteristics[0].toObject();
    EXPECT_EQ(first.value(u"channel").toInt(), 1);
    EXPECT_EQ(first.value(u"description").toString(), QStringLiteral("Bore 1"));
    EXPECT_EQ(first.value(u"decimals").toInt(), 4);
    EXPECT_EQ(first.value(u"units").toString(), QStringLiteral("mm"));
    EXPECT_EQ(first.value(u"verdict").toString(), QStringLiteral("G"));
    EXPECT_EQ(first.keys().size(), 10);
    EXPECT_TRUE(characteristics[1].toObject().value(u"value").isNull());
    // A channel the revision lacks keeps its value and verdict, without limits.
    const QJsonObject unknown = characteristics[2].toObject();
    EXPECT_EQ(unknown.value(u"value").toDouble(), 0.01);
    EXPECT_TRUE(unknown.value(u"hi_tol").isNull());

    zelapp::StoredPart withId = storedPart();
    withId.partId = QStringLiteral("SN-\u00e9\U0001F600");
    EXPECT_EQ(json(partPayload(withId, revision(), {}, {})).value(u"part_id").toString(),
              withId.partId);
}

TEST(ZelmqttPayload, NumbersAndTextsAreValidJson) {
    EXPECT_EQ(jsonNumber(0.1), "0.1");
    EXPECT_EQ(jsonNumber(-0.0), "0");
    EXPECT_EQ(jsonNumber(1e300 * 1e10), "null");
    EXPECT_EQ(jsonNumber(std::nan("")), "null");
    EXPECT_EQ(jsonString(QStringLiteral("a\x01\\\"")), "\"a\\u0001\\\\\\\"\"");

    EXPECT_EQ(livePayload(QStringLiteral(" 0.0083")), "{\"text\":\" 0.0083\",\"value\":0.0083}");
    EXPECT_EQ(livePayload(QStringLiteral("DDE")), "{\"text\":\"DDE\",\"value\":null}");
    EXPECT_EQ(livePayload(QString()), "{\"text\":\"\",\"value\":null}");

    Status status;
    status.version = QStringLiteral("0.1.0");
    EXPECT_EQ(statusPayload(status),
              "{\"state\":\"online\",\"version\":\"0.1.0\",\"setup\":null,\"part_number\":null,"
              "\"unit\":\"unknown\",\"cycle\":\"unknown\"}");
    EXPECT_EQ(offlinePayload(), "{\"state\":\"offline\"}");
    EXPECT_EQ(
        cyclePayload({{QStringLiteral("state"), QStringLiteral("RESULT")},
                      {QStringLiteral("count"), QStringLiteral("18")}}),
        "{\"state\":\"RESULT\",\"verdict\":\"\",\"count\":\"18\",\"reason\":\"\",\"id\":\"\"}");
}

}  // namespace
}  // namespace zelmqtt
