/*
 * Counts create calls and stores initFacebook arguments in call order, repeats included; logging
 * is skipped when no log was given.
 */
#include "platform/standin/services.hpp"

#include "platform/log.hpp"

namespace platform {

void StandInSocial::create()
{
    ++createCalls_;
    if (log_) log_->debug("social: create");
}

void StandInSocial::initFacebook(const std::string& appId, const std::string& second)
{
    inits_.push_back({appId, second});
    if (log_) log_->debug("social: initFacebook");
}

} // namespace platform
