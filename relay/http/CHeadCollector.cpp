/*
 * Gathers a head across calls: stray CR and LF bytes go to m_Skipped while m_Head is empty, then
 * at most the limit goes to m_Head, and the head's end is searched for.
 */
#include "relay/http/CHeadCollector.h"

#include <algorithm>

#include "relay/engine/HttpHeadFields.h"

void CHeadCollector::Reset() {
    m_Skipped.clear();
    m_Head.clear();
    m_Searched = 0;
}

CHeadCollector::eCollect CHeadCollector::Collect(std::string_view& input) {
    if (m_Head.empty()) {
        while (!input.empty() && (input.front() == '\r' || input.front() == '\n')) {
            if (m_Skipped.size() >= m_Limit) return eCollect::TooLarge;
            m_Skipped.push_back(input.front());
            input.remove_prefix(1);
        }
    }
    const std::size_t before = m_Head.size();
    const std::size_t take = std::min(input.size(), m_Limit - before);
    m_Head.append(input.substr(0, take));
    const std::size_t end = httphead::FindHeadEnd(m_Head, m_Searched);
    if (end != httphead::npos) {
        // Only bytes up to the head's end leave input: with 10 bytes held before and the end at
        // 25, 15 are taken and the rest stays for the body.
        input.remove_prefix(end - before);
        m_Head.resize(end);
        return eCollect::Done;
    }
    input.remove_prefix(take);
    m_Searched = m_Head.size();
    return m_Head.size() >= m_Limit ? eCollect::TooLarge : eCollect::NeedMore;
}
