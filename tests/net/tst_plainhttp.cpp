// SPDX-FileCopyrightText: The Lumenboard developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/plainhttp.h"
#include "support/testcase.h"

class TestPlainHttp : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void warnsOncePerReadableAddress_data()
    {
        columns<QString, QString>("settings", "warned");
        row("https", "quirlUrl=https://a.example", "");
        row("this machine",
            "quirlUrl=http://localhost:80\nattendanceLogUrl=http://127.0.0.2/a\n"
            "tallyxLogUrl=http://[::1]/",
            "");
        row("configuration", "quirlUrl=http://b.example:80", "http://b.example:80");
        row("token, without what is secret", "[Keycloak]\nurl=http://me:secret@c.example/token?d=e",
            "http://c.example");
        row("records", "attendanceLogUrl=http://f.example\ntallyxLogUrl=http://g.example",
            "http://f.example http://g.example");
        row("no service in use",
            "attendanceLogUrl=http://h.example\nattendanceEnabled=false\n"
            "tallyxLogUrl=http://i.example\ntallyxMode=0",
            "");
        row("one host for two",
            "attendanceLogUrl=http://j.example/a\ntallyxLogUrl=http://j.example/b",
            "http://j.example");
    }

    void warnsOncePerReadableAddress()
    {
        log().allow("Tokens and records go over the network unprotected"_s);
        settings::startWith(at("settings"));
        warnOfPlainHttp();
        warnOfPlainHttp(); // once per address and process
        QStringList warned;
        for (const QString &line : log().lines())
            warned.append(line.section(QLatin1Char('"'), 1, 1));
        QCOMPARE(warned.join(QLatin1Char(' ')), at("warned"));
    }
};

static const RegisterTest<TestPlainHttp> registered;

#include "tst_plainhttp.moc"
