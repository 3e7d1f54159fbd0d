/*
 * Turns one picture file into a boot bitmap from the command line. The arguments become an input,
 * an output and options; the input is then read whole, converted in memory and written out, and
 * the first step that fails ends the run with its message on err. Nothing is written until the
 * conversion has given bytes, so a picture that cannot be converted leaves the output path
 * untouched. The --animate-from parser is shared with the import command.
 */
#include "logotool/ConvertCommand.h"
#include "logotool/Conversion.h"
#include "logotool/ToolFiles.h"

#include <QTextStream>

namespace logotool {

namespace {

struct ConvertCommandLine {
    QString input;
    QString output;
    ConvertOptions options;
};

// The command line's meaning, or "" in *error's place when it has none.
bool parsed(const QStringList &arguments, ConvertCommandLine *line, QString *error)
{
    QStringList files;
    bool framed = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--fit") || argument == QStringLiteral("--fill")) {
            const auto framing = argument == QStringLiteral("--fit") ? ConvertOptions::Framing::Fit
                                                                     : ConvertOptions::Framing::Fill;
            // Fit is also the default, so framed is what tells a --fit that was given from none:
            // --fill alone passes, --fill twice passes, --fit --fill is refused.
            if (framed && framing != line->options.framing) {
                *error = QStringLiteral("--fit and --fill exclude each other");
                return false;
            }
            framed = true;
            line->options.framing = framing;
        } else if (argument == QStringLiteral("--bar")) {
            line->options.bar = true;
        } else if (isAnimateFromOption(arguments, &i, &line->options.animateFrom, error)) {
            // True only means the option was recognised; a bad value shows in *error, which
            // therefore has to be empty when parsing starts.
            if (!error->isEmpty())
                return false;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            *error = QStringLiteral("unknown option %1").arg(argument);
            return false;
        } else {
            files.append(argument);
        }
    }
    if (files.size() != 2) {
        *error = QStringLiteral("convert takes an input picture and an output file");
        return false;
    }
    line->input = files.at(0);
    line->output = files.at(1);
    *error = optionsProblem(line->options);
    return error->isEmpty();
}

} // namespace

// *at is left on the last argument used, not after it, so that the caller's own ++i goes on to the
// next one: with "--animate-from 240" at 2 and 3, it ends as 3.
bool isAnimateFromOption(const QStringList &arguments, qsizetype *at, int *first, QString *error)
{
    const QString &argument = arguments.at(*at);
    if (argument != QStringLiteral("--animate-from") && !argument.startsWith(QStringLiteral("--animate-from=")))
        return false;
    // Stays empty when the option comes last or ends in "="; toInt then fails and the message
    // below covers that too.
    QString value;
    if (argument.contains(QLatin1Char('=')))
        value = argument.section(QLatin1Char('='), 1);
    else if (*at + 1 < arguments.size())
        value = arguments.at(++*at);
    bool number = false;
    *first = value.toInt(&number);
    // Only a non-number is refused here; the range is left to optionsProblem, which the callers
    // ask afterwards.
    if (!number)
        *error = QStringLiteral("--animate-from takes a palette entry from 3 to 255");
    return true;
}

int runConvert(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ConvertCommandLine line;
    QString error;
    if (!parsed(arguments, &line, &error)) {
        err << "logotool: " << error << "\n"
            << "usage: logotool convert IN OUT [--fit|--fill] [--animate-from N] [--bar]\n";
        return 2;
    }
    // Refused before anything is read: the bitmap would replace the picture it is made of.
    if (sameToolFile(line.input, line.output)) {
        err << "logotool: cannot convert " << line.input << ": the output " << line.output
            << " is the input file itself; name another output file\n";
        return 1;
    }
    QByteArray input;
    if (!readToolFile(line.input, &input, &error)) {
        err << "logotool: " << error << "\n";
        return 1;
    }
    const QByteArray bitmap = convertPictureFile(input, line.options, &error);
    if (bitmap.isEmpty()) {
        err << "logotool: cannot convert " << line.input << ": " << error << "\n";
        return 1;
    }
    if (!writeToolFile(line.output, bitmap, &error)) {
        err << "logotool: " << error << "\n";
        return 1;
    }
    // Taken from the options as the conversion does, so --bar alone reports 236-255.
    const int first = firstAnimatedOf(line.options);
    out << line.output << ": 320 x 400 x 256";
    if (first > 0)
        out << ", animated " << first << "-255";
    out << "\n";
    return 0;
}

} // namespace logotool
