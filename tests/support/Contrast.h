// Legibility measures for the window tests: the contrast ratio of two colours as the web's
// accessibility guidelines define it, the contrast of the text a widget shows as rendered,
// and a dark desktop palette to render it under. For the GUI tests only (needs Qt Gui).
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

// The relative luminance of an sRGB colour.
inline double Luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// From 1 (the same luminance) to 21 (black on white); 4.5 is the least for normal text.
inline double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kLegibleContrast = 4.5;

// The contrast of the text in an area of a rendered image: the background is the area's
// commonest colour, the text the colour that stands out from it the most (the cores of the
// glyphs). 1 when the area holds one colour only.
inline double RenderedTextContrast(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000u];
        }
    }
    if (counts.empty()) {
        return 1;
    }
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double best = 1;
    for (const auto& [colour, count] : counts) {
        best = std::max(best, ContrastRatio(QColor(colour), QColor(background)));
    }
    return best;
}

// The widget rendered as the screen shows it, in logical pixels.
inline QImage Rendered(QWidget* widget) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image.scaled(widget->size());
}

// A dark desktop palette of the usual build: light grey text on dark grey windows and
// nearly black boxes, every role set.
inline QPalette DarkDesktopPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    const QColor text(0xe0, 0xe0, 0xe0);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        dark.setColor(role, text);
    }
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return dark;
}
