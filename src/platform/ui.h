#pragma once
// User-interface model. (Being written.)
