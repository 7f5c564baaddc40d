// SPDX-FileCopyrightText: The Lumenboard developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "simulator/commandinput.h"
#include "simulator/commandinterpreter.h"
#include "simulator/kioskrunner.h"
#include "simulator/simulator.h"
#include "simulator/terminationsignals.h"
#include "simulator/virtualreader.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using simulator::CommandInput;
using simulator::CommandInterpreter;
using simulator::KioskRunner;
using simulator::SerialBus;
using simulator::Simulator;
using simulator::TerminationSignals;
using simulator::VirtualReader;

namespace {

constexpr auto description = R"(
Simulates the kiosk's services and card reader on this machine, and runs the kiosk with them.

Reads commands, one per line, from standard input ("help" lists them) and from POST requests to
/control. The simulator ends at the end of standard input; with --run and an input that is not a
terminal it ends with the kiosk. Use --no-stdin in the background.)";

struct Options
{
    quint16 port = 0;
    QString schedule;
    QByteArray configuration;
    QUrl introspection;
    QStringList faults;
    bool readsInput = true;
    bool hasReader = true;
    QString program;
    QStringList arguments;
    QString home;
    QMap<QString, QString> settings;
};

void printLine(const QString &line)
{
    std::puts(line.toLocal8Bit().constData());
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &message)
{
    std::fputs(QStringLiteral("lumenboard-simulator: %1\n").arg(message).toLocal8Bit().constData(),
               stderr);
    std::exit(EXIT_FAILURE);
}

/// Splits "name=value" at the first equals sign.
QPair<QString, QString> pairOf(const QString &text)
{
    const int sign = text.indexOf(QLatin1Char('='));
    if (sign <= 0)
        fail(QStringLiteral("\"%1\" is not of the form NAME=VALUE").arg(text));
    return { text.left(sign), text.mid(sign + 1) };
}

void declareOptions(QCommandLineParser &parser)
{
    const auto add = [&parser](const char *name, const char *text, const char *value = "") {
        parser.addOption(
            { QString::fromLatin1(name), QString::fromLatin1(text), QString::fromLatin1(value) });
    };
    add("port", "Serve on this port of 127.0.0.1; default: a free one.", "N");
    add("schedule", "Serve this file for every day.", "FILE");
    add("configuration", "Start with this configuration.", "JSON");
    add("introspect",
        "Take the tokens of a real identity server, and ask it here about each; with the name and "
        "the secret of a service: http://NAME:SECRET@HOST/PATH",
        "URL");
    add("fault", "Start with this fault; repeatable.", "ROUTE=KIND");
    add("no-stdin", "Do not read commands from standard input.");
    add("run", "Start the kiosk, and end with it and its exit status.", "PROGRAM");
    add("no-reader", "Start the kiosk without the simulated card reader.");
    add("home", "Keep the kiosk's files here; default: a temporary folder.", "DIR");
    add("set", "Write this setting for the kiosk; repeatable.", "KEY=VALUE");
    parser.addPositionalArgument(QStringLiteral("args"),
                                 QStringLiteral("Arguments for the kiosk, after --."),
                                 QStringLiteral("[-- args...]"));
    parser.setApplicationDescription(QString::fromLatin1(description).trimmed());
    parser.addHelpOption();
    parser.addVersionOption();
}

Options parseOptions()
{
    QCommandLineParser parser;
    declareOptions(parser);
    parser.process(*QCoreApplication::instance());
    const auto value = [&parser](const char *name) { return parser.value(QLatin1String(name)); };
    const auto isSet = [&parser](const char *name) { return parser.isSet(QLatin1String(name)); };

    Options options;
    bool isPort = true;
    if (isSet("port"))
        options.port = value("port").toUShort(&isPort);
    if (!isPort)
        fail(QStringLiteral("\"%1\" is not a port").arg(value("port")));
    options.schedule = value("schedule");
    options.configuration = value("configuration").toUtf8();
    options.introspection = QUrl(value("introspect"));
    options.faults = parser.values(QStringLiteral("fault"));
    options.readsInput = !isSet("no-stdin");
    options.hasReader = !isSet("no-reader");
    options.program = value("run");
    options.arguments = parser.positionalArguments();
    if (options.program.isEmpty() && !options.arguments.isEmpty())
        fail(QStringLiteral("arguments for the kiosk need --run"));
    options.home = value("home");
    const QStringList settings = parser.values(QStringLiteral("set"));
    for (const QString &each : settings) {
        const auto [key, text] = pairOf(each);
        options.settings.insert(key, text);
    }
    return options;
}

void startSimulator(Simulator &simulator, CommandInterpreter &interpreter, const Options &options)
{
    QString error;
    if (!options.schedule.isEmpty() && !simulator.setScheduleFile(options.schedule, &error))
        fail(error);
    simulator.setConfiguration(options.configuration);
    if (!options.introspection.isEmpty())
        simulator.setIntrospection(options.introspection);
    for (const QString &each : options.faults) {
        const auto [route, fault] = pairOf(each);
        const QString output = interpreter.setFault(route, fault);
        if (output.startsWith(QLatin1String("error")))
            fail(output);
    }
    simulator.setCommandHandler(
        [&interpreter](const QString &command) { return interpreter.execute(command); });
    if (!simulator.start(options.port))
        fail(simulator.errorString());
    printLine(QStringLiteral("Simulator ready at %1").arg(simulator.baseUrl().toString()));
}

/** The simulated reader and its bus. */
struct ReaderSetup
{
    SerialBus bus;
    VirtualReader reader { bus };
};

/// Plugs in the reader for the kiosk. Null on failure.
std::unique_ptr<ReaderSetup> plugReader(KioskRunner &kiosk, CommandInterpreter &interpreter)
{
    if (SerialBus::preloadLibrary().isEmpty()) {
        printLine(
            QStringLiteral("No card reader: the library that shows it to the kiosk is missing,"
                           " please install umockdev"));
        return nullptr;
    }
    auto setup = std::make_unique<ReaderSetup>();
    if (!setup->reader.plug()) {
        printLine(QStringLiteral("No card reader: ") + setup->reader.errorString());
        return nullptr;
    }
    kiosk.setVariables(setup->bus.environment());
    interpreter.setReader(&setup->reader);
    printLine(QStringLiteral("Card reader at %1").arg(setup->reader.portName()));
    return setup;
}

void startKiosk(KioskRunner &kiosk, const Simulator &simulator, const Options &options)
{
    auto settings = simulator.kioskSettings();
    for (auto each = options.settings.begin(); each != options.settings.end(); ++each)
        settings.insert(each.key(), each.value());
    if (!kiosk.prepare(settings))
        fail(kiosk.errorString());
    QObject::connect(&kiosk, &KioskRunner::finished, &kiosk, [&kiosk](int status) {
        if (!kiosk.errorString().isEmpty())
            printLine(kiosk.errorString());
        printLine(QStringLiteral("kiosk exited with status %1").arg(status));
        QCoreApplication::exit(status);
    });
    // From the event loop: a failure to start calls exit(), which has no effect before exec().
    QMetaObject::invokeMethod(
        &kiosk, [&kiosk, options] { kiosk.start(options.program, options.arguments); },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumenboard-simulator"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SIMULATOR_VERSION));
    const Options options = parseOptions();

    std::unique_ptr<ReaderSetup> reader; // outlives the kiosk, which uses its files
    Simulator simulator;
    CommandInterpreter interpreter(&simulator);
    KioskRunner kiosk(options.home);
    const auto end = [&kiosk] {
        if (kiosk.isRunning())
            kiosk.stop();
        else
            QCoreApplication::quit();
    };
    const TerminationSignals signals_;
    QObject::connect(&signals_, &TerminationSignals::received, &kiosk, end);
    QObject::connect(&interpreter, &CommandInterpreter::quitRequested, &kiosk, end,
                     Qt::QueuedConnection);
    QObject::connect(&simulator, &Simulator::requestServed, &simulator, printLine);

    startSimulator(simulator, interpreter, options);
    if (!options.program.isEmpty()) {
        startKiosk(kiosk, simulator, options);
        // Last, because fail() would leave the reader's files behind.
        if (options.hasReader)
            reader = plugReader(kiosk, interpreter);
    }

    std::optional<CommandInput> input;
    if (options.readsInput) {
        input.emplace();
        QObject::connect(
            &*input, &CommandInput::lineRead, &interpreter,
            [&interpreter](const QString &line) { printLine(interpreter.execute(line)); });
        if (options.program.isEmpty() || ::isatty(STDIN_FILENO) != 0)
            QObject::connect(&*input, &CommandInput::ended, &kiosk, end, Qt::QueuedConnection);
    }
    return QCoreApplication::exec();
}
