#pragma once
// The key on a board item: when its item goes it sends a flying key to the
// nearest lock no other key has claimed (or opens that lock at once when there
// is no key effect), shows a burst and plays "MatchingKey".
#include "src/Game/Board/Items/Prizes/cPrize.h"

class cKeyPrize : public cPrize
{
public:
    explicit cKeyPrize(cView* parent);
    cKeyPrize(const cKeyPrize& from);
    ~cKeyPrize() noexcept(false) override = default;

    cPrize* clone() const override;
    void destroy() override;
};
