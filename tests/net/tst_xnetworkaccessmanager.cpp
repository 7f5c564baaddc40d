// SPDX-FileCopyrightText: The Lumenboard developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buildconfig.h"
#include "config/config.h"
#include "net/xnetworkaccessmanager.h"
#include "support/fakereply.h"
#include "support/testcase.h"

#include <QSslError>

using Error = QNetworkReply::NetworkError;

class TestXNetworkAccessManager : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void sendsTheUserAgent_data()
    {
        columns<QStringList, QString, QString>("announced", "callers", "expected");
        row("nobody's", QStringList(), "", "Mozilla/5.0");
        row("caller's", QStringList(), "Own/1", "Own/1");
        row("configured", QStringList("Saal/1 ä"_s), "", "Saal/1 ä");
        row("over the caller's", QStringList({ "A/1"_s, "B/2"_s }), "Own/1", "B/2");
        row("cleared", QStringList({ "A/1"_s, ""_s }), "", "Mozilla/5.0");
    }

    void sendsTheUserAgent()
    {
        QNetworkRequest request(today());
        if (!at("callers").isEmpty())
            request.setRawHeader("User-Agent", at("callers").toLatin1());
        XNetworkAccessManager manager;
        for (const QString &agent : at<QStringList>("announced"))
            QMetaObject::invokeMethod(Config::instance(), "userAgentChanged",
                                      Q_ARG(QString, agent));
        QVERIFY(QSignalSpy(manager.get(request), &QNetworkReply::finished).wait());
        const auto sent = services().requests(simulator::Route::Schedule).constLast().headers;
        QCOMPARE(sent.count("user-agent"), 1);
        QTEST(QString::fromLatin1(sent.value("user-agent")), "expected");
    }

    void logsErrors_data()
    {
        columns<QString, Error, QString>("host", "error", "name");
        const QString ours = QString::fromLatin1(buildconfig::internalHost);
        row("internal, no host", ours, Error::HostNotFoundError, "");
        row("internal, no page", ours, Error::ContentNotFoundError, "");
        row("internal, other", ours, Error::TimeoutError, "TimeoutError");
        row("longer", ours + ".example"_s, Error::HostNotFoundError, "HostNotFoundError");
        row("no host", "plenar.example", Error::HostNotFoundError, "HostNotFoundError");
        row("no page", "plenar.example", Error::ContentNotFoundError, "ContentNotFoundError");
    }

    void logsErrors()
    {
        const XNetworkAccessManager manager;
        const QObject *companion = manager.children().first();
        FakeReply reply(QUrl("http://%1/a?b=c"_s.arg(at("host"))));
        QVERIFY(connect(&reply,
                        SIGNAL(errorOccurred(QNetworkReply::NetworkError)), companion,
                               SLOT(errorOccured(QNetworkReply::NetworkError))));
        const QString line = R"(Network error QNetworkReply::%1 "told so" for QUrl("%2"))"_s.arg(
            at("name"), reply.url().toString());
        log().allow(line);
        reply.fail(at<Error>("error"), "told so"_s);
        QCOMPARE(log().lines(), at("name").isEmpty() ? QStringList() : QStringList(line));
    }

    void logsNoPasswordAndNoPage()
    {
        const XNetworkAccessManager manager;
        FakeReply reply(QUrl("http://a:secret@plenar.example/b"_s));
        connect(&reply,
                SIGNAL(errorOccurred(QNetworkReply::NetworkError)), manager.children().first(),
                       SLOT(errorOccured(QNetworkReply::NetworkError)));
        log().expect(
            "Error transferring http://a@plenar.example/b - server replied: <html> <p>x"_s);
        reply.fail(Error::InternalServerError,
                   "Error transferring %1 - server replied: %2"_s.arg(
                       reply.url().toString(), "<html>\n<p>"_s + QString(5000, QLatin1Char('x'))));
        QVERIFY(log().lines().first().size() < 1000 && !log().lines().first().contains("secret"_s));
    }

    void logsRefusalsAndTlsErrors()
    {
        XNetworkAccessManager manager;
        const QNetworkReply *refused = manager.get(QNetworkRequest(QUrl("https://127.0.0.1:1"_s)));
        log().expect("Network error QNetworkReply::ConnectionRefusedError"_s);
        QVERIFY(QSignalSpy(refused, &QNetworkReply::finished).wait());

        log().expect("Network error (unknown context) QNetworkReply::TimeoutError"_s);
        QMetaObject::invokeMethod(manager.children().first(), "errorOccured",
                                  Q_ARG(QNetworkReply::NetworkError, Error::TimeoutError));

        FakeReply reply(QUrl("https://plenar.example/a"_s));
        QStringList expected { "SSL errors for QUrl(\"https://plenar.example/a\")"_s };
        QList<QSslError> errors;
        for (const auto code : { QSslError::CertificateExpired, QSslError::HostNameMismatch }) {
            errors.append(QSslError(code));
            expected.append("\"%1\""_s.arg(errors.last().errorString()));
        }
        for (const QString &line : qAsConst(expected))
            log().expect(line);
        Q_EMIT manager.sslErrors(&reply, errors);
        const QStringList lines = log().lines().mid(2);
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).endsWith(expected.at(i)), qPrintable(lines.at(i)));
    }
};

static const RegisterTest<TestXNetworkAccessManager> registered;

#include "tst_xnetworkaccessmanager.moc"
