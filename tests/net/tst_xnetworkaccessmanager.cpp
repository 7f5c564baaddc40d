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
        columns<QString, Error, QString, QString>("url", "error", "text", "line");
        const QString internal = "http://"_s + QString::fromLatin1(buildconfig::internalHost);
        const QString line = R"(Network error QNetworkReply::%1 "told so" for QUrl("%2"))"_s;
        const QString longer = internal + ".example"_s;
        row("internal, no host", internal, Error::HostNotFoundError, "told so", "");
        row("internal, no page", internal, Error::ContentNotFoundError, "told so", "");
        row("internal, other", internal, Error::TimeoutError, "told so",
            line.arg("TimeoutError"_s, internal));
        row("longer, no host", longer, Error::HostNotFoundError, "told so",
            line.arg("HostNotFoundError"_s, longer));
        row("no page", "http://plenar.example/a?b=c", Error::ContentNotFoundError, "told so",
            line.arg("ContentNotFoundError"_s, "http://plenar.example/a?b=c"_s));
        const QString failed = "Error transferring http://%1plenar.example/b - server replied: "_s;
        row("password and page", "http://a:secret@plenar.example/b", Error::InternalServerError,
            failed.arg("a:secret@"_s) + "<html>\n<p>"_s + QString(5000, QLatin1Char('x')),
            failed.arg("a@"_s) + "<html> <p>x"_s);
    }

    void logsErrors()
    {
        const XNetworkAccessManager manager;
        FakeReply reply((QUrl(at("url"))));
        QVERIFY(connect(&reply,
                        SIGNAL(errorOccurred(QNetworkReply::NetworkError)),
                               manager.children().first(),
                               SLOT(errorOccured(QNetworkReply::NetworkError))));
        log().allow(at("line"));
        reply.fail(at<Error>("error"), at("text"));
        QCOMPARE(log().lines().size(), at("line").isEmpty() ? 0 : 1);
        const QString line = log().lines().value(0, ""_s);
        QVERIFY2(line.contains(at("line")) && line.size() < 1000, qPrintable(line));
        QVERIFY2(!line.contains("secret"_s), "a password was told");
    }

    void logsTlsErrors()
    {
        XNetworkAccessManager manager;
        FakeReply reply(QUrl("https://plenar.example/a"_s));
        const QList<QSslError> errors { QSslError(QSslError::CertificateExpired),
                                        QSslError(QSslError::HostNameMismatch) };
        log().expect("SSL errors for QUrl(\"https://plenar.example/a\")"_s);
        for (const QSslError &error : errors)
            log().expect(error.errorString());
        Q_EMIT manager.sslErrors(&reply, errors);
        QCOMPARE(log().lines().size(), 3);
    }
};

static const RegisterTest<TestXNetworkAccessManager> registered;

#include "tst_xnetworkaccessmanager.moc"
