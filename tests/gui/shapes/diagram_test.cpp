// The diagram's shape list, deleting all shapes with their handlers, and the lifetimes of diagram and canvas.
#include "fixture.h"

namespace {

// Counts its own destruction.
class CountingHandler : public ShapeEvtHandler {
public:
    CountingHandler(ShapeEvtHandler* previous, Shape* shape, int& deleted)
        : ShapeEvtHandler(previous, shape), deleted_(deleted) {}
    ~CountingHandler() override { ++deleted_; }

private:
    int& deleted_;
};

using DiagramTest = CanvasTest;

TEST_F(DiagramTest, KeepsShapesInInsertionOrder) {
    EllipseShape* a = add_ellipse(50, 50);
    EllipseShape* b = add_ellipse(150, 50);
    LineShape* ab = add_line(a, b);
    EllipseShape* c = add_ellipse(250, 50);
    LineShape* bc = add_line(b, c);

    const std::vector<Shape*> expected = {a, b, ab, c, bc};
    std::vector<Shape*> listed;
    for (const auto& shape : diagram.GetShapes())
        listed.push_back(shape.get());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(diagram.GetCount(), 5u);
    EXPECT_EQ(b->GetLines(), (std::vector<LineShape*>{ab, bc}));
    EXPECT_EQ(ab->GetFrom(), a);
    EXPECT_EQ(ab->GetTo(), b);
    for (Shape* shape : listed) {
        EXPECT_EQ(shape->GetCanvas(), canvas);
        EXPECT_EQ(shape->GetEventHandler(), shape) << "a shape is its own handler until one is installed";
    }
}

TEST_F(DiagramTest, DeleteAllShapesDeletesEveryInstalledHandler) {
    int deleted = 0;
    EllipseShape* a = add_ellipse(50, 50);
    EllipseShape* b = add_ellipse(150, 50);
    LineShape* ab = add_line(a, b);
    a->SetEventHandler(std::make_unique<CountingHandler>(a, a, deleted));
    ab->SetEventHandler(std::make_unique<CountingHandler>(ab, ab, deleted));
    // A second link on b that passes on to the first, which passes on to b.
    b->SetEventHandler(std::make_unique<CountingHandler>(b, b, deleted));
    b->SetEventHandler(std::make_unique<CountingHandler>(b->GetEventHandler(), b, deleted));

    diagram.DeleteAllShapes();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(diagram.GetCount(), 0u);
    EXPECT_EQ(canvas->FindShape(50, 50), nullptr);

    // The diagram is usable again, as for the next drawing of a tab.
    EllipseShape* again = add_ellipse(50, 50);
    EXPECT_EQ(diagram.GetCount(), 1u);
    EXPECT_EQ(canvas->FindShape(50, 50), again);
}

TEST_F(DiagramTest, DeletingAShapeBeforeItsLineLeavesTheLineUnattached) {
    auto a = std::make_unique<EllipseShape>(60, 36);
    auto b = std::make_unique<EllipseShape>(60, 36);
    auto line = std::make_unique<LineShape>();
    line->MakeControlPoints(2);
    a->AddLine(line.get(), b.get());
    a.reset();
    EXPECT_EQ(line->GetFrom(), nullptr);
    EXPECT_EQ(line->GetTo(), b.get());
    line.reset();
    EXPECT_TRUE(b->GetLines().empty());
}

TEST_F(DiagramTest, DiagramDestroyedBeforeItsCanvasLeavesTheCanvasEmpty) {
    // The order in which a graph tab is deleted: first the diagram, then the canvas.
    auto tabDiagram = std::make_unique<ShapeDiagram>();
    tabDiagram->SetCanvas(canvas);
    canvas->SetDiagram(tabDiagram.get());
    tabDiagram->AddShape(std::make_unique<EllipseShape>(60, 36))->Move(100, 100);
    press(100, 100); // a press in progress holds the shape
    tabDiagram.reset();
    EXPECT_EQ(canvas->GetDiagram(), nullptr);
    EXPECT_EQ(canvas->FindShape(100, 100), nullptr);
    release(100, 100);
    canvas->Refresh();
    canvas->Update();
}

TEST_F(DiagramTest, CanvasDestroyedBeforeItsDiagramLeavesShapesWithoutCanvas) {
    EllipseShape* a = add_ellipse(50, 50);
    delete frame;
    frame = new wxFrame(nullptr, wxID_ANY, "empty");
    EXPECT_EQ(diagram.GetCanvas(), nullptr);
    EXPECT_EQ(a->GetCanvas(), nullptr);
    a->Move(60, 60); // nothing left to repaint
    diagram.DeleteAllShapes();
}

} // namespace
