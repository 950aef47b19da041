#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "model/load_object.h"
#include "render/draw_geometry.h"
#include "tests/render/draw_fixture.h"
#include "tests/support/writer_lwo2.h"

// An LWO2 layer of more than 65,536 points, loaded from a file and drawn:
// the faces that name points above 65,535 cover their part of the frame.
TEST_F(DrawTest, LargeLwo2LayerIsDrawnWhole)
{
    // 276 rows of 256 points, one unit apart: the grid covers x 0..255 and
    // y 0..274.5 (the last row of triangles is half full); rows from 256 on
    // are reached only through the four-byte indexes.
    std::string path = writeTempFile(syntheticLwo2Layer(140000), ".lwo");
    object = loadObjectFile(path.c_str());
    unlink(path.c_str());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->faceCount, 140000);

    glColor3f(1, 1, 1);
    drawFaces(object);
    for (int y : {10, 200, 256, 265, 273})
        EXPECT_TRUE(near(at(100, y), {255, 255, 255})) << "row " << y;
    EXPECT_TRUE(near(at(100, 280), {0, 0, 0}));
    EXPECT_TRUE(near(at(300, 100), {0, 0, 0}));
    // Every pixel of the 255 x 274 full rows, and part of the last one.
    EXPECT_GT(litPixels(), 255 * 274);
    EXPECT_LT(litPixels(), 256 * 276);
}
