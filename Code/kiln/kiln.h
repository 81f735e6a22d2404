#pragma once
// The kiln engine's whole public interface.

// base: objects, log, values, text
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Base64.h"
#include "kiln/base/ConvertUTF.h"
#include "kiln/base/Data.h"
#include "kiln/base/Log.h"
#include "kiln/base/Ref.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/Value.h"
#include "kiln/base/klArray.h"

// math: points, sizes, rectangles, matrices, colours
#include "kiln/math/AffineTransform.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/GeometryFromString.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"
#include "kiln/math/Vec4.h"
