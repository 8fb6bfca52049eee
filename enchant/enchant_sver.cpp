// SPDX-License-Identifier: MIT
// The Enchant-2 provider "sver": Russian ("ru", "ru_RU") for every program
// that asks Enchant (GTK editors, pyenchant). A thin face over libsver
// (lib/sver.h): each dictionary Enchant requests holds one handle, and the
// library shares the one loaded state between them. Lists handed to Enchant
// are glib's, since Enchant frees them with g_strfreev. Words added to the
// personal list go to sver's personal dictionary as well and are saved at
// once, as Enchant saves its own list.
#include <enchant-provider.h>
#include <glib.h>

#include <cstring>

#include "lib/sver.h"

namespace {

constexpr const char* SVER_TAGS[] = {"ru", "ru_RU"};

// "ru" and "ru_RU", also as "ru-RU" or with an encoding or a variant after
// them ("ru_RU.UTF-8", "ru_RU@yo").
bool sver_tag(const char* tag) {
    if (std::strncmp(tag, "ru", 2) != 0) return false;
    const char* rest = tag + 2;
    if (*rest == '_' || *rest == '-') {
        if (std::strncmp(rest + 1, "RU", 2) != 0) return false;
        rest += 3;
    }
    return *rest == 0 || *rest == '.' || *rest == '@';
}

sver_checker* sver_of(EnchantDict* me) {
    return static_cast<sver_checker*>(me->user_data);
}

int sver_dict_check(EnchantDict* me, const char* const word, size_t len) {
    const int r = sver_check(sver_of(me), word, len);
    if (r < 0) {
        enchant_dict_set_error(me, sver_errmsg(sver_of(me)));
        return -1;
    }
    return r == 1 ? 0 : 1;
}

char** sver_dict_suggest(EnchantDict* me, const char* const word, size_t len, size_t* out_n_suggs) {
    *out_n_suggs = 0;
    char** list = nullptr;
    const int n = sver_suggest(sver_of(me), word, len, SVER_RANKED, &list);
    if (n < 0) {
        enchant_dict_set_error(me, sver_errmsg(sver_of(me)));
        return nullptr;
    }
    char** out = nullptr;
    if (n > 0) {
        out = g_new0(char*, static_cast<gsize>(n) + 1);
        for (int k = 0; k < n; ++k) out[k] = g_strdup(list[k]);
        *out_n_suggs = static_cast<size_t>(n);
    }
    sver_free_list(list);
    return out;
}

void sver_dict_add(EnchantDict* me, const char* const word, size_t len, int where) {
    int r = sver_add(sver_of(me), word, len, where);
    if (r == SVER_OK && where == SVER_ADD_PERSONAL) r = sver_save(sver_of(me));
    if (r != SVER_OK) enchant_dict_set_error(me, sver_errmsg(sver_of(me)));
}

void sver_dict_add_to_personal(EnchantDict* me, const char* const word, size_t len) {
    sver_dict_add(me, word, len, SVER_ADD_PERSONAL);
}

void sver_dict_add_temporary(EnchantDict* me, const char* const word, size_t len) {
    sver_dict_add(me, word, len, SVER_ADD_TEMPORARY);
}

EnchantDict* sver_request_dict(EnchantProvider* me, const char* const tag) {
    if (!sver_tag(tag)) return nullptr;
    sver_checker* c = nullptr;
    if (sver_open(nullptr, nullptr, &c) != SVER_OK) {
        enchant_provider_set_error(me, sver_errmsg(nullptr));
        return nullptr;
    }
    EnchantDict* dict = g_new0(EnchantDict, 1);
    dict->user_data = c;
    dict->check = sver_dict_check;
    dict->suggest = sver_dict_suggest;
    dict->add_to_personal = sver_dict_add_to_personal;
    dict->add_to_session = sver_dict_add_temporary;
    return dict;
}

void sver_dispose_dict(EnchantProvider*, EnchantDict* dict) {
    sver_close(sver_of(dict));
    g_free(dict);
}

int sver_dictionary_exists(EnchantProvider*, const char* const tag) {
    return sver_tag(tag) ? 1 : 0;
}

const char* sver_identify(EnchantProvider*) {
    return "sver";
}

const char* sver_describe(EnchantProvider*) {
    return "sver Provider";
}

char** sver_list_dicts(EnchantProvider*, size_t* out_n_dicts) {
    constexpr size_t n = sizeof SVER_TAGS / sizeof SVER_TAGS[0];
    char** out = g_new0(char*, n + 1);
    for (size_t k = 0; k < n; ++k) out[k] = g_strdup(SVER_TAGS[k]);
    *out_n_dicts = n;
    return out;
}

void sver_dispose(EnchantProvider* me) {
    g_free(me);
}

}  // namespace

extern "C" {

// The entry Enchant looks up in every module of its provider directory.
__attribute__((visibility("default"))) EnchantProvider* init_enchant_provider(void) {
    EnchantProvider* p = g_new0(EnchantProvider, 1);
    p->dispose = sver_dispose;
    p->request_dict = sver_request_dict;
    p->dispose_dict = sver_dispose_dict;
    p->dictionary_exists = sver_dictionary_exists;
    p->identify = sver_identify;
    p->describe = sver_describe;
    p->list_dicts = sver_list_dicts;
    return p;
}

}  // extern "C"
