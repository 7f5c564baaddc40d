// SPDX-FileCopyrightText: The Lumenboard developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/addresswarnings.h"
#include "support/testcase.h"

class TestAddressWarnings : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void warnsOncePerReadableAddress_data()
    {
        columns<QString, QString>("settings", "warned");
        row("readable by others",
            "quirlUrl=http://b.example:80\nattendanceLogUrl=http://j.example/a\n"
            "tallyxLogUrl=http://j.example/b\n[Keycloak]\nurl=http://me:secret@c.example/t?d=e",
            "http://c.example http://b.example:80 http://j.example");
        row("neither http nor https",
            "quirlUrl=ftp://a.example\ntallyxLogUrl=file:///etc/passwd\n"
            "eventDataUrlTemplate=\"'qrc:/x'\"\nattendanceLogUrl=k.example/a",
            "qrc:/x ftp://a.example k.example/a file:///etc/passwd");
        row("encrypted or on this machine",
            "quirlUrl=https://a.example\nattendanceLogUrl=http://127.0.0.2/a\n"
            "tallyxLogUrl=http://[::1]/\n[Keycloak]\nurl=http://localhost:80",
            "");
        row("not in use",
            "attendanceLogUrl=http://h.example\nattendanceEnabled=false\n"
            "tallyxLogUrl=http://i.example\ntallyxMode=0",
            "");
    }

    void warnsOncePerReadableAddress()
    {
        log().allow("Tokens and records go over the network unprotected"_s);
        log().allow("Refusing an address that is not http or https"_s);
        settings::startWith(at("settings"));
        warnOfAddresses();
        warnOfAddresses(); // once per address and process
        QStringList warned;
        for (const QString &line : log().lines())
            warned.append(line.section(QLatin1Char('"'), 1, 1));
        QCOMPARE(warned.join(QLatin1Char(' ')), at("warned"));
    }
};

static const RegisterTest<TestAddressWarnings> registered;

#include "tst_addresswarnings.moc"
