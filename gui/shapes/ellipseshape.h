// A filled ellipse with centred lines of text: the vertex shape of a network drawing.
#pragma once

#include "shape.h"

#include <wx/font.h>
#include <wx/string.h>

#include <vector>

class EllipseShape : public Shape {
public:
    // An ellipse of the given bounding size, centred at (0, 0), black pen, white brush, no text and a
    // 10-point font.
    EllipseShape(double width, double height);

    // Keeps the centre.
    void SetSize(double width, double height);
    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }

    // Recorded and read back only: there are no resize handles, and SetSize always keeps the centre.
    void SetCentreResize(bool centreResize) { centreResize_ = centreResize; }
    bool GetCentreResize() const { return centreResize_; }

    // The font of the text: default family, normal style and weight, not underlined, no face name, default
    // encoding, at `points`. A size below 1 (a small font at a small zoom truncates to 0) is drawn at 1
    // point, since the toolkit cannot make a font of that size.
    void SetFontSize(int points);
    const wxFont& GetFont() const { return font_; }

    // The text is a list of lines, drawn in black, centred horizontally and vertically on the centre,
    // neither wrapped nor clipped.
    void AddText(const wxString& line) { text_.push_back(line); }
    void ClearText() { text_.clear(); }
    const std::vector<wxString>& GetText() const { return text_; }

    void Draw(wxDC& dc) const override;
    // The interior and the outline.
    bool HitTest(double x, double y) const override;
    bool IsDraggable() const override { return true; }
    void DrawOutline(wxDC& dc, double x, double y) const override;
    wxRect GetOutlineRect(double x, double y) const override;

protected:
    wxRealPoint GetPerimeterPoint(double x, double y) const override;

private:
    wxRect BoundingRect(double x, double y) const;

    double width_;
    double height_;
    bool centreResize_ = true;
    wxFont font_;
    std::vector<wxString> text_;
};
