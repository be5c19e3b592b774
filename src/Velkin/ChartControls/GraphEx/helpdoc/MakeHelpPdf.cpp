// Prints the chart's usage instructions (HTML) to a PDF at build time.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s input.html output.pdf\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // The page rectangle below is asked for at this same resolution, so the layout and the writer
    // agree on pixels.
    pdf.setResolution(96);
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setCreator(QStringLiteral("Morvane"));
    QTextDocument doc;
    QFont font = doc.defaultFont();
    font.setPointSize(11);
    doc.setDefaultFont(font);
    doc.setHtml(QString::fromUtf8(in.readAll()));
    // With a page size set, print() keeps this pagination; without one it would lay out a copy
    // with its own margins and page numbers.
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    doc.print(&pdf);
    // print() returns nothing, so the output file's existence decides between 0 and 1.
    return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
