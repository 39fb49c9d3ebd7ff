// The 3-D object record and its bookkeeping operations.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "tsv32.h"

#include <cstring>

TEST(Objects, CreationAndFields) {
    SvrObject *a = nullptr, *b = nullptr;
    ASSERT_EQ(SvrCreateObject(&a), 0);
    ASSERT_EQ(SvrCreateObject(&b), 0);
    // The ids are consecutive only because nothing creates another object between the two calls.
    EXPECT_EQ(b->objectId, a->objectId + 1) << "one process-wide counter";
    EXPECT_EQ(a->scale[0], 1);
    EXPECT_EQ(a->scale[2], 1);
    EXPECT_EQ(a->directionValue, 1.0f);
    EXPECT_EQ(a->pShape, nullptr);

    const int32_t pos[3] = {5, -6, 7}, orient[3] = {90, -45, 3}, scale[3] = {2, 3, 4};
    EXPECT_EQ(SvrPostionObject(a, pos), 0);
    EXPECT_EQ(memcmp(a->position, pos, sizeof pos), 0);
    EXPECT_EQ(SvrOrientObject(a, orient), 0);
    EXPECT_EQ(a->orientation[1], -45.0f);
    EXPECT_EQ(SvrScaleTypeObject(a, scale), 0);
    EXPECT_EQ(a->scale[2], 4);
    // Float factors are cut toward zero, so 2.9 gives 2 and -1.5 gives -1, and 1e20 saturates at
    // the largest int32.
    EXPECT_EQ(SvrScaleObject(a, 2.9f, -1.5f, 1e20f), 0);
    EXPECT_EQ(a->scale[0], 2);
    EXPECT_EQ(a->scale[1], -1);
    EXPECT_EQ(a->scale[2], INT32_MAX);

    EXPECT_EQ(SvrReadVRMLObject(a), 0);
    EXPECT_NE(a->pShape, nullptr);
    // Freeing drops the shape and zeroes the id but leaves the record itself allocated, so the
    // fields can still be read and the delete below is still needed.
    EXPECT_EQ(SvrObjectFree(a), 0);
    EXPECT_EQ(a->pShape, nullptr);
    EXPECT_EQ(a->objectId, 0);
    EXPECT_EQ(SvrDeleteObject(a), 0);
    EXPECT_EQ(SvrDeleteObject(b), 0);
    EXPECT_EQ(SvrDeleteObject(nullptr), 0);
    EXPECT_EQ(SvrObjectFree(nullptr), 2300 * 256 + 17);
}

TEST(Objects, DirectionNormalisedInSteps) {
    // Azimuth moves in steps of 360 and elevation in steps of 90, each stopping once inside its
    // closed range: 100 becomes 10, 180 becomes 90, and 720 stops at 360 while -720 stops at 0.
    struct Case {
        float az, el, wantAz, wantEl;
    } cases[] = {
        {-30, 100, 330, 10},  {370, -100, 10, -10}, {720, 180, 360, 90}, {360, 90, 360, 90},
        {-720, -270, 0, -90}, {1e30f, 0, 0, 0}, // a float that steps cannot move
    };
    SvrObject *obj = nullptr;
    ASSERT_EQ(SvrCreateObject(&obj), 0);
    for (const Case &c : cases) {
        EXPECT_EQ(SvrDirectionObject(obj, c.az, c.el, 2.5f), 0);
        EXPECT_GE(obj->directionAzimuth, 0) << c.az;
        EXPECT_LE(obj->directionAzimuth, 360) << c.az;
        // Near 1e30 adjacent floats lie much further apart than 360, so only the range is checked
        // there, not wantAz.
        if (c.az < 1e9f) {
            EXPECT_FLOAT_EQ(obj->directionAzimuth, c.wantAz) << c.az;
        }
        EXPECT_FLOAT_EQ(obj->directionElevation, c.wantEl) << c.el;
        EXPECT_EQ(obj->directionValue, 2.5f);
    }
    EXPECT_EQ(SvrDirectionObject(obj, __builtin_inff(), -__builtin_inff(), 1), 0);
    SvrDeleteObject(obj);
}

TEST(Objects, AllocationFailuresAndRendering) {
    // Starts as a non-null dummy so that the null check below proves the failed call cleared it.
    SvrObject *obj = (SvrObject *)1;
    svr_test_fail_alloc(1);
    EXPECT_EQ(SvrCreateObject(&obj), 1101 * 256 + 1);
    svr_test_fail_alloc(0);
    EXPECT_EQ(obj, nullptr);

    ASSERT_EQ(SvrCreateObject(&obj), 0);
    svr_test_fail_alloc(1);
    EXPECT_EQ(SvrReadVRMLObject(obj), 1101 * 256 + 1);
    svr_test_fail_alloc(0);
    EXPECT_EQ(obj->pShape, nullptr) << "the object stays with its caller";

    // The picture takes 3 * 2 * 4 = 24 bytes; the four extra bytes keep their 0xAB fill unless
    // rendering writes past the end.
    uint8_t plane[3 * 2 * 4 + 4];
    memset(plane, 0xAB, sizeof plane);
    SvrImage img{};
    img.rowLength = 3, img.nRows = 2, img.bytesPerPixel = 4, img.pColor = plane;
    EXPECT_EQ(SvrRenderObject(nullptr, obj, &img), 0);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(plane[i], 0);
    EXPECT_EQ(plane[24], 0xAB);
    EXPECT_EQ(SvrRenderObject(nullptr, obj, nullptr), 17);
    SvrDeleteObject(obj);
}
