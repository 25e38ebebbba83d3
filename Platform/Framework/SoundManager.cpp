/*
 * Takes a sound from request to free agent in three stages. PlaySound parks a request in m_Loading
 * under a fresh serial id, OnLoaded moves it onto an agent through PickAgent and Start, and Update
 * or StopSound gives the agent back through Release. The serial id ties the stages together: an id
 * found in neither m_Loading nor an agent is finished, stopped or failed, and calls naming it do
 * nothing. Load callbacks look the id up again when they arrive, so stopping a loading sound only
 * has to erase its entry. Fades, bindings and clip ends advance only when Update is called.
 */
#include "Platform/Framework/SoundManager.h"

#include <algorithm>
#include <cassert>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Core/Time.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Scene/GameObject.h"

namespace Platform {

// A PlaySound call in storable form: it waits in m_Loading while the clip loads, then moves into
// the agent that plays it.
struct SoundManager::Request {
    int serialId = 0;
    std::string assetName;
    std::string groupName;
    // Passed to the resource loader only; params.Priority decides who gets an agent.
    int loadPriority = 0;
    PlaySoundParams params;
    Ref<EntityLogic> binding;
};

// One playback slot. The object and source stay for the life of the group, while the other fields
// describe the current sound and mean something only while serialId is not 0.
struct SoundManager::Agent {
    Ref<GameObject> object;
    Ref<AudioSource> source;
    int serialId = 0;  // 0: free
    Request request;
    std::shared_ptr<const AudioClip> clip;
    double startedAt = 0.0;  // game time, then start order, pick the oldest among equals
    long long startOrder = 0;
    float played = 0.f;  // clip seconds played since the start offset
    bool paused = false;
    // Current fade multiplier, 0 to 1, which ApplyVolume combines with the two volumes.
    float fade = 1.f;
    float fadeFrom = 1.f;
    float fadeTo = 1.f;
    float fadeSeconds = 0.f;
    float fadeElapsed = 0.f;
    bool fading = false;
    // Set for a fade-out: Update releases the agent once the fade reaches its target.
    bool stopAfterFade = false;

    // Starts from the current level, so a fade begun during another one does not jump. A sound
    // halfway through its fade-in (0.5) that is stopped over 2 seconds goes from 0.5 to 0 and is
    // at 0.25 after one second.
    void FadeTo(float target, float seconds, bool stop) {
        fadeFrom = fade;
        fadeTo = target;
        fadeSeconds = seconds;
        fadeElapsed = 0.f;
        fading = true;
        stopAfterFade = stop;
    }
};

struct SoundManager::Group {
    std::string name;
    bool avoidBeingReplacedBySamePriority = false;
    bool mute = false;
    float volume = 1.f;
    // Filled once in AddSoundGroup and not resized afterwards, so Agent pointers handed out by
    // PickAgent and FindAgent stay valid.
    std::vector<Agent> agents;
};

namespace {
// Also true for an empty binding, so a sound that was never bound counts as having no entity to
// follow.
bool EntityGone(const Ref<EntityLogic>& binding) {
    EntityLogic* logic = binding.Get();
    return !logic || logic->IsDestroyed() || logic->gameObject().IsDestroyed();
}
}  // namespace

// m_Alive holds a pointer back to this manager; the load callbacks reach the manager through it
// instead of capturing `this`.
SoundManager::SoundManager(ResourceManager& resources, const Time& time)
    : m_Resources(resources), m_Time(time), m_Alive(std::make_shared<SoundManager*>(this)) {
    assert(Engine::Current() && "the sound manager needs a running engine");
    auto root = GameObject::Create("Sound");
    GameObject::DontDestroyOnLoad(root.get());
    m_Listener = root->AddComponent<AudioListener>()->SelfRef<AudioListener>();
    m_Root = root;
}

// Clears the shared pointer first, so a load callback that arrives from here on finds null and
// leaves the manager alone. The root may already be gone, hence the check.
SoundManager::~SoundManager() {
    *m_Alive = nullptr;
    if (GameObject* root = m_Root.Get()) GameObject::DestroyImmediate(root);
}

GameObject* SoundManager::Root() const { return m_Root.Get(); }

AudioListener* SoundManager::Listener() const { return m_Listener.Get(); }

SoundManager::Group* SoundManager::FindGroup(const std::string& name) {
    for (auto& g : m_Groups) {
        if (g->name == name) return g.get();
    }
    return nullptr;
}

// The lookup changes nothing, so casting const away to share the other overload is harmless.
const SoundManager::Group* SoundManager::FindGroup(const std::string& name) const {
    return const_cast<SoundManager*>(this)->FindGroup(name);
}

bool SoundManager::HasSoundGroup(const std::string& groupName) const { return FindGroup(groupName) != nullptr; }

// Checks everything before creating anything, so a refused call leaves no objects behind. Only the
// first problem found is logged.
bool SoundManager::AddSoundGroup(const std::string& groupName, bool avoidBeingReplacedBySamePriority, bool mute, float volume,
                                 int agentCount) {
    GameObject* root = m_Root.Get();
    std::string problem;
    if (groupName.empty())
        problem = "the name is empty";
    else if (FindGroup(groupName))
        problem = "it exists already";
    else if (agentCount < 1)
        problem = "it needs at least one agent, not " + std::to_string(agentCount);
    else if (!root)
        problem = "the \"Sound\" object is gone";
    if (!problem.empty()) {
        Log::Error("cannot add sound group '" + groupName + "': " + problem);
        return false;
    }
    auto group = std::make_unique<Group>();
    group->name = groupName;
    group->avoidBeingReplacedBySamePriority = avoidBeingReplacedBySamePriority;
    group->mute = mute;
    // Values outside 0..1 are pulled in rather than refused: 1.5 is stored as 1.
    group->volume = std::clamp(volume, 0.f, 1.f);
    for (int i = 0; i < agentCount; ++i) {
        // Each agent gets its own child of the root, so it can be moved to its bound entity
        // independently of the others.
        auto object = GameObject::Create(groupName + " Agent " + std::to_string(i), &root->transform());
        Agent agent;
        agent.object = object;
        agent.source = object->AddComponent<AudioSource>()->SelfRef<AudioSource>();
        group->agents.push_back(std::move(agent));
    }
    m_Groups.push_back(std::move(group));
    return true;
}

bool SoundManager::SetSoundGroupVolume(const std::string& groupName, float volume) {
    Group* group = FindGroup(groupName);
    if (!group) return false;
    group->volume = std::clamp(volume, 0.f, 1.f);
    // Pushes the new level to the sources now instead of at the next Update; free agents are
    // skipped inside ApplyVolume.
    for (Agent& agent : group->agents) ApplyVolume(*group, agent);
    return true;
}

bool SoundManager::SetSoundGroupMute(const std::string& groupName, bool mute) {
    Group* group = FindGroup(groupName);
    if (!group) return false;
    group->mute = mute;
    for (Agent& agent : group->agents) ApplyVolume(*group, agent);
    return true;
}

// The id is used up even when the group is unknown; the caller then holds an id that no other call
// recognises.
int SoundManager::PlaySound(const std::string& assetName, const std::string& groupName, int priority,
                            const PlaySoundParams& params, EntityLogic* bindingEntity, UserData userData) {
    const int serialId = m_NextSerial++;
    Trace::Emit("sound.play", {{"asset", assetName}, {"group", groupName}, {"serial", serialId}});
    if (!FindGroup(groupName)) {
        Log::Warn("cannot play sound '" + assetName + "': sound group '" + groupName + "' does not exist");
        return serialId;
    }
    auto request = std::make_unique<Request>();
    request->serialId = serialId;
    request->assetName = assetName;
    request->groupName = groupName;
    request->loadPriority = priority;
    request->params = params;
    if (bindingEntity) request->binding = bindingEntity->SelfRef<EntityLogic>();
    // Registered before LoadAsset is called, so the callbacks find the request however early they
    // run.
    m_Loading.emplace(serialId, std::move(request));

    // The callbacks carry only the serial id and a weak pointer. They must pass two checks: that
    // the shared pointer still exists and that the destructor has not nulled it.
    std::weak_ptr<SoundManager*> alive = m_Alive;
    LoadAssetCallbacks callbacks;
    callbacks.success = [alive, serialId](const std::string&, const std::shared_ptr<Asset>& asset, float, const UserData&) {
        if (auto self = alive.lock(); self && *self) (*self)->OnLoaded(serialId, asset);
    };
    callbacks.failure = [alive, serialId](const std::string&, const std::string& error, const UserData&) {
        if (auto self = alive.lock(); self && *self) (*self)->OnLoadFailed(serialId, error);
    };
    m_Resources.LoadAsset(assetName, priority, std::move(callbacks), std::move(userData));
    return serialId;
}

void SoundManager::OnLoadFailed(int serialId, const std::string& error) {
    auto it = m_Loading.find(serialId);
    if (it == m_Loading.end()) return;  // stopped while loading
    Log::Warn("cannot play sound '" + it->second->assetName + "': " + error);
    m_Loading.erase(it);
}

// Agents are chosen here, when the clip arrives, not when PlaySound was called. Sounds therefore
// compete in the order their loads finish, and a loading sound holds no agent.
void SoundManager::OnLoaded(int serialId, const std::shared_ptr<Asset>& asset) {
    auto it = m_Loading.find(serialId);
    if (it == m_Loading.end()) return;  // stopped while loading
    // Taken out of m_Loading before anything else, so on each failure path below the id is already
    // forgotten.
    Request request = std::move(*it->second);
    m_Loading.erase(it);

    auto clip = std::dynamic_pointer_cast<const AudioClip>(asset);
    if (!clip) {
        Log::Warn("cannot play sound '" + request.assetName + "': the asset is not an audio clip");
        return;
    }
    Group* group = FindGroup(request.groupName);
    Agent* agent = group ? PickAgent(*group, request.params.Priority) : nullptr;
    if (!agent) {
        Log::Warn("cannot play sound '" + request.assetName + "': every agent of sound group '" + request.groupName +
                  "' plays a sound of higher priority than " + std::to_string(request.params.Priority));
        return;
    }
    // A busy agent here means its sound is being replaced; it is cut off at once, without a fade.
    if (agent->serialId != 0) Release(*agent);
    Start(*group, *agent, std::move(request), std::move(clip));
}

// A free agent wins immediately, even after a replaceable one was seen. Otherwise the lowest
// priority is chosen, and the oldest among equals. With agents at priorities 3, 1 and 1, a new
// sound of priority 2 replaces the older of the two 1s; a new sound of priority 1 does so too,
// unless the group avoids same-priority replacement, in which case the result is null.
SoundManager::Agent* SoundManager::PickAgent(Group& group, int priority) const {
    Agent* candidate = nullptr;
    for (Agent& agent : group.agents) {
        if (!agent.source) continue;  // destroyed from outside the manager
        if (agent.serialId == 0) return &agent;
        const int p = agent.request.params.Priority;
        if (p > priority || (p == priority && group.avoidBeingReplacedBySamePriority)) continue;
        if (!candidate) {
            candidate = &agent;
            continue;
        }
        const int best = candidate->request.params.Priority;
        // Sounds started in the same frame can share a game time, so the start counter settles the
        // tie.
        const bool older = agent.startedAt < candidate->startedAt ||
                           (agent.startedAt == candidate->startedAt && agent.startOrder < candidate->startOrder);
        if (p < best || (p == best && older)) candidate = &agent;
    }
    return candidate;
}

// Expects a free agent with a live source, as PickAgent and the Release in OnLoaded provide. It
// resets the playback and fade state left by the previous sound, because Release does not clear
// all of it.
void SoundManager::Start(Group& group, Agent& agent, Request request, std::shared_ptr<const AudioClip> clip) {
    AudioSource* source = agent.source.Get();
    agent.serialId = request.serialId;
    agent.request = std::move(request);
    // Refers to the agent's own copy, since the parameter has just been moved from.
    const PlaySoundParams& p = agent.request.params;
    agent.clip = clip;
    agent.startedAt = m_Time.GameTime();
    agent.startOrder = ++m_StartCount;
    agent.played = 0.f;
    agent.paused = false;
    agent.fading = false;
    agent.fade = 1.f;
    if (p.FadeInSeconds > 0.f) {
        // Begins silent, so the ApplyVolume call below already sets volume 0 before playback
        // starts.
        agent.fade = 0.f;
        agent.FadeTo(1.f, p.FadeInSeconds, false);
    }
    if (GameObject* object = agent.object.Get()) {
        // An unbound sound plays at the root's position; a bound one is then moved to its entity's
        // world position.
        object->transform().SetLocalPosition(Vector3(0.f));
        if (!EntityGone(agent.request.binding)) object->transform().SetPosition(agent.request.binding->transform().position());
    }
    source->SetClip(clip);
    source->SetLoop(p.Loop);
    source->SetPriority(p.Priority);
    source->SetPitch(p.Pitch);
    source->SetPanStereo(p.PanStereo);
    source->SetSpatialBlend(p.SpatialBlend);
    source->SetMaxDistance(p.MaxDistance);
    source->SetDopplerLevel(p.DopplerLevel);
    // Needs the serialId and request set above, and comes before Play so the sound does not begin
    // at the previous sound's volume.
    ApplyVolume(group, agent);
    source->SetTime(p.Time);
    source->Play();
}

// Works even when the source or object has been destroyed. Resetting the request also drops the
// entity binding, and serialId 0 makes the agent available again; one without a source is still
// passed over by PickAgent.
void SoundManager::Release(Agent& agent) {
    if (AudioSource* source = agent.source.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    if (GameObject* object = agent.object.Get()) object->transform().SetLocalPosition(Vector3(0.f));
    agent.serialId = 0;
    agent.request = Request{};
    agent.clip.reset();
    agent.fading = false;
    agent.paused = false;
}

// The one place where volume and mute reach the source. A group at 0.5, a sound at 0.8 and a fade
// at 0.25 give 0.1. Mute is set separately, so unmuting brings back the right level.
void SoundManager::ApplyVolume(const Group& group, Agent& agent) const {
    AudioSource* source = agent.source.Get();
    if (!source || agent.serialId == 0) return;
    source->SetVolume(group.volume * std::clamp(agent.request.params.VolumeInSoundGroup, 0.f, 1.f) * agent.fade);
    source->SetMute(group.mute || agent.request.params.MuteInSoundGroup);
}

SoundManager::Agent* SoundManager::FindAgent(int serialId, Group** group) const {
    // Free agents carry serialId 0, so without this check a lookup of 0 would return a free agent
    // as if it were playing.
    if (serialId <= 0) return nullptr;
    for (auto& g : m_Groups) {
        for (Agent& agent : g->agents) {
            if (agent.serialId != serialId) continue;
            if (group) *group = g.get();
            return &agent;
        }
    }
    return nullptr;
}

bool SoundManager::StopSound(int serialId, float fadeOutSeconds) {
    if (auto it = m_Loading.find(serialId); it != m_Loading.end()) {
        // The load itself is not cancelled; when it completes, the callback finds no entry and
        // returns.
        m_Loading.erase(it);
        Trace::Emit("sound.stop", {{"serial", serialId}});
        return true;
    }
    Agent* agent = FindAgent(serialId);
    if (!agent) return false;
    Trace::Emit("sound.stop", {{"serial", serialId}});
    // A paused sound is released at once, because Update does not advance fades while paused and
    // the fade-out would not finish. Stopping a sound that is already fading out restarts the fade
    // from its current level, and a time of 0 ends it immediately.
    if (fadeOutSeconds > 0.f && !agent->paused)
        agent->FadeTo(0.f, fadeOutSeconds, true);
    else
        Release(*agent);
    return true;
}

void SoundManager::StopAllLoadingSounds() {
    // Iterates over a copy of the ids, because StopSound erases from m_Loading.
    for (int serialId : GetAllLoadingSoundSerialIds()) StopSound(serialId);
}

void SoundManager::StopAllLoadedSounds(float fadeOutSeconds) {
    for (auto& g : m_Groups) {
        for (Agent& agent : g->agents) {
            if (agent.serialId != 0) StopSound(agent.serialId, fadeOutSeconds);
        }
    }
}

bool SoundManager::PauseSound(int serialId) {
    Agent* agent = FindAgent(serialId);
    if (!agent) return false;
    // The flag makes Update hold the fade and the played time, and keeps the silent source from
    // being taken for a finished one. A fade-out paused midway keeps its agent until the sound is
    // resumed or stopped.
    agent->paused = true;
    if (AudioSource* source = agent->source.Get()) source->Pause();
    return true;
}

bool SoundManager::ResumeSound(int serialId) {
    Agent* agent = FindAgent(serialId);
    if (!agent) return false;
    agent->paused = false;
    if (AudioSource* source = agent->source.Get()) source->UnPause();
    return true;
}

bool SoundManager::IsLoadingSound(int serialId) const { return m_Loading.count(serialId) > 0; }

std::vector<int> SoundManager::GetAllLoadingSoundSerialIds() const {
    std::vector<int> ids;
    ids.reserve(m_Loading.size());
    for (const auto& [id, request] : m_Loading) ids.push_back(id);
    return ids;
}

int SoundManager::PlayingCount() const {
    int count = 0;
    for (const auto& g : m_Groups) {
        for (const Agent& agent : g->agents) count += agent.serialId != 0;
    }
    return count;
}

// Returns a copy, so the result stays usable after the sound ends.
std::optional<SoundManager::SoundInfo> SoundManager::GetSoundInfo(int serialId) const {
    const Request* request = nullptr;
    bool loading = false;
    if (auto it = m_Loading.find(serialId); it != m_Loading.end()) {
        request = it->second.get();
        loading = true;
    } else if (const Agent* agent = FindAgent(serialId)) {
        request = &agent->request;
    }
    if (!request) return std::nullopt;
    return SoundInfo{request->assetName, request->groupName, request->loadPriority, request->params, loading};
}

AudioSource* SoundManager::GetSoundSource(int serialId) const {
    const Agent* agent = FindAgent(serialId);
    return agent ? agent->source.Get() : nullptr;
}

void SoundManager::Update(float elapseSeconds, float realElapseSeconds) {
    for (auto& g : m_Groups) {
        Group& group = *g;
        for (Agent& agent : group.agents) {
            if (agent.serialId == 0) continue;
            AudioSource* source = agent.source.Get();
            // The source was destroyed from outside; releasing the agent forgets the sound, so its
            // id stops being reported as playing.
            if (!source || source->IsDestroyed()) {
                Release(agent);
                continue;
            }
            if (!agent.paused) {
                if (agent.fading) {
                    agent.fadeElapsed += elapseSeconds;
                    // A zero duration counts as complete, which avoids dividing by zero.
                    const float t = agent.fadeSeconds > 0.f ? std::min(agent.fadeElapsed / agent.fadeSeconds, 1.f) : 1.f;
                    agent.fade = agent.fadeFrom + (agent.fadeTo - agent.fadeFrom) * t;
                    if (t >= 1.f) {
                        agent.fading = false;
                        if (agent.stopAfterFade) {
                            Release(agent);
                            // Skips the rest of the loop body, since the agent no longer holds a
                            // sound.
                            continue;
                        }
                    }
                }
                const PlaySoundParams& p = agent.request.params;
                // Counts clip seconds rather than game seconds: at pitch 2, one second of game
                // time uses up two seconds of clip. A negative pitch adds nothing, leaving the
                // isPlaying check to end the sound.
                agent.played += elapseSeconds * std::max(p.Pitch, 0.f);
                // Only the part after the start offset has to play. A 10 second clip started at 4
                // ends once 6 clip seconds have passed, which at pitch 2 takes 3 seconds of game
                // time. Looping sounds skip this test.
                const bool playedThrough = !p.Loop && agent.clip && agent.played >= agent.clip->length() - p.Time;
                if (playedThrough || !source->isPlaying()) {
                    Release(agent);
                    continue;
                }
            }
            // Outside the paused check, so a paused sound still follows its entity and resumes in
            // the right place.
            if (agent.request.binding) {
                if (EntityGone(agent.request.binding)) {
                    agent.request.binding.Reset();  // stays where the entity was last seen
                } else if (GameObject* object = agent.object.Get()) {
                    object->transform().SetPosition(agent.request.binding->transform().position());
                }
            }
            // Comes last, so the fade level worked out above reaches the source in the same frame.
            ApplyVolume(group, agent);
        }
    }
}

}  // namespace Platform
