#include "runtime/random.h"

namespace {

// r[i] = r[i - 31] + r[i - 3] (mod 2^32), each number being r[i] >> 1.
constexpr int DEGREE = 31;
constexpr int SEPARATION = 3;
// Numbers drawn and thrown away after seeding, to mix the seed in.
constexpr int WARM_UP = 10 * DEGREE;

uint32_t state[DEGREE];
int front = SEPARATION;
int rear = 0;

} // namespace

void seedRandom(uint32_t seed)
{
    // The seed fills the table through the minimal standard generator
    // (16807 * x mod 2^31 - 1, in Schrage's form that never overflows).
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    state[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < DEGREE; i++) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        state[i] = static_cast<uint32_t>(word);
    }
    front = SEPARATION;
    rear = 0;
    for (int i = 0; i < WARM_UP; i++)
        nextRandom();
}

int32_t nextRandom()
{
    state[front] += state[rear];
    const uint32_t result = state[front] >> 1;
    front = front + 1 == DEGREE ? 0 : front + 1;
    rear = rear + 1 == DEGREE ? 0 : rear + 1;
    return static_cast<int32_t>(result);
}
