/*
 * Keeps each job's marks, the items from which a thread can decode part of a chunk without reading
 * what comes before, and runs a batch of jobs in two phases. First every stretch of every point,
 * polygon and map job in the batch is given one index and decoded as a separate task. Then the
 * polygon tag jobs run, grouped by mesh.
 */
#include "model/lwo2_jobs.h"

#include <algorithm>

#include "model/lwo2_decode.h"

void LwoMarks::start(long offset)
{
    // Mark 0 always exists, so every job has at least one stretch.
    marked = 1;
    marks[0] = LwoMark{offset, 0, 0, 0, false};
    stride = lwoItemsPerStretch;
    nextItem = stride;
}

void LwoMarks::note(long offset, int item, size_t corner)
{
    // Mark k stands at item k * stride; those at even k stay.
    if (marked == most) {
        // Example with most 32 and stride S: marks at 0, S, …, 31S become 0, 2S, …, 30S in slots 0
        // to 15, and the mark at 32S goes into slot 16, which is 16 times the doubled stride.
        for (int k = 1; 2 * k < most; k++)
            marks[k] = marks[2 * k];
        marked = most / 2;
        stride *= 2;
    }
    marks[marked++] = LwoMark{offset, item, corner, 0, false};
    nextItem = int64_t(item) + stride;
}

void LwoMarks::endAt(int itemCount)
{
    // Mark 0 stays even when itemCount is 0.
    while (marked > 1 && marks[marked - 1].item >= itemCount)
        marked--;
}

void LwoMarks::evenly(long offset, int count, long itemSize)
{
    start(offset);
    for (int64_t item = nextItem; item < count; item = nextItem)
        note(offset + long(item) * itemSize, int(item), 0);
}

void dropLwoJobs(LwoBatch& batch, int mesh, LwoJobKind kind)
{
    for (int j = 0; j < batch.jobCount; j++)
        if (batch.jobs[j].mesh == mesh && batch.jobs[j].kind == kind)
            batch.jobs[j].kind = LwoJobKind::dropped;
}

static bool decodesStretches(const LwoJob& job)
{
    return job.kind != LwoJobKind::dropped && job.kind != LwoJobKind::polygonTags;
}

static void decodeStretches(LwoBatch& batch, int descriptor, LoadWorkers& workers)
{
    // Stretches firstStretch[j] on are job j's.
    int firstStretch[LwoBatch::capacity + 1];
    int stretches = 0;
    size_t items = 0;
    for (int j = 0; j < batch.jobCount; j++) {
        firstStretch[j] = stretches;
        if (decodesStretches(batch.jobs[j])) {
            stretches += batch.jobs[j].marks.count();
            items += size_t(batch.jobs[j].count);
        }
    }
    firstStretch[batch.jobCount] = stretches;
    auto decode = [&](size_t s) {
        // upper_bound minus one finds the last job whose first stretch is at or below s, which
        // skips dropped and tag jobs because they add no stretches. Example: firstStretch {0, 3,
        // 3, 5} with s 3 gives job 2, stretch 0.
        int j = int(std::upper_bound(firstStretch, firstStretch + batch.jobCount + 1, int(s)) - firstStretch) - 1;
        decodeLwoStretch(descriptor, batch.jobs[j], int(s) - firstStretch[j]);
    };
    if (items < lwoItemsWorthThreads)
        for (int s = 0; s < stretches; s++)
            decode(size_t(s));
    else
        workers.forEachTask(size_t(stretches), decode);
}

// Each mesh's tag chunks run in file order on one thread, since a later pair
// for a polygon wins; meshes run side by side.
static void decodePolygonTags(LwoBatch& batch, int descriptor, LoadWorkers& workers)
{
    bool firstOfMesh[LwoBatch::capacity];
    int meshes = 0;
    size_t pairs = 0;
    for (int j = 0; j < batch.jobCount; j++) {
        const LwoJob& job = batch.jobs[j];
        firstOfMesh[j] = job.kind == LwoJobKind::polygonTags;
        // Only the earliest tag job of each mesh is flagged, so each mesh's jobs run once.
        for (int i = 0; firstOfMesh[j] && i < j; i++)
            if (batch.jobs[i].kind == LwoJobKind::polygonTags && batch.jobs[i].mesh == job.mesh)
                firstOfMesh[j] = false;
        meshes += firstOfMesh[j];
        if (job.kind == LwoJobKind::polygonTags)
            pairs += size_t(job.count);
    }
    auto decodeMesh = [&](size_t first) {
        // Tasks are indexed by job, so the tasks of jobs that are not flagged return at once.
        if (!firstOfMesh[first])
            return;
        int mesh = batch.jobs[first].mesh;
        for (int j = int(first); j < batch.jobCount; j++)
            if (batch.jobs[j].kind == LwoJobKind::polygonTags && batch.jobs[j].mesh == mesh)
                decodeLwoPolygonTags(descriptor, batch.jobs[j]);
    };
    // One mesh's jobs must run in order on one thread, so threads help only with two or more
    // meshes.
    if (meshes < 2 || pairs < lwoItemsWorthThreads)
        for (int j = 0; j < batch.jobCount; j++)
            decodeMesh(size_t(j));
    else
        workers.forEachTask(size_t(batch.jobCount), decodeMesh);
}

void runLwoBatch(LwoBatch& batch, int descriptor, LoadWorkers& workers)
{
    // Tags go on faces that the polygon stretches make.
    decodeStretches(batch, descriptor, workers);
    decodePolygonTags(batch, descriptor, workers);
}
